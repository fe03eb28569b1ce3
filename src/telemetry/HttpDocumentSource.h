#pragma once

#include "telemetry/RemoteDocumentSource.h"

namespace zentro::sdk {

// Documents and pictures at http(s) addresses, fetched with the HTTP client of whichever run is
// current at the time of the fetch (so one source serves every run of a process) and with the
// timeouts of the app settings. Answers on the main loop, from a later tick. Anything but a whole
// answer with a 2xx status is a failure: a redirect's page or an error page is not the document.
class HttpDocumentSource final : public RemoteDocumentSource {
public:
    void fetch(const std::string& address, std::size_t maxBytes, Done done) override;
};

}  // namespace zentro::sdk

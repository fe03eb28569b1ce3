#pragma once

#include "telemetry/RemoteDocumentSource.h"

#include <string_view>

namespace zentro::sdk {

// A document kept in a file: a path, or a "file://" address. Answers at once, on the caller's
// thread; only a regular file is read, so a pipe cannot stall the game.
class FileDocumentSource final : public RemoteDocumentSource {
public:
    void fetch(const std::string& address, std::size_t maxBytes, Done done) override;

    static std::string_view pathOf(std::string_view address);
};

}  // namespace zentro::sdk

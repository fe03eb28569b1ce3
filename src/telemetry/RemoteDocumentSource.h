#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace zentro::sdk {

// Where the remote configuration document comes from. Implementations answer exactly once, on any
// thread, and never hand over more than `maxBytes`: a larger document is a failure.
class RemoteDocumentSource {
public:
    struct Result {
        bool ok = false;
        std::string document;
        std::string error;  // why it failed, for the log
    };
    using Done = std::function<void(Result)>;

    virtual ~RemoteDocumentSource() = default;
    virtual void fetch(const std::string& address, std::size_t maxBytes, Done done) = 0;
};

}  // namespace zentro::sdk

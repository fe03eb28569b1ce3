#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Myapi {

// The event log's HTTP front. Every exchange is started on the run's HTTP client and answered
// through a callback from the tick loop; none makes its caller wait. One per run.
class ApiManager {
public:
    // ok is false on a network failure, a timeout or an HTTP error status, with the reason as the
    // text; otherwise the text is the answer's body.
    using Result = std::function<void(bool ok, const std::string& result)>;

    static ApiManager& Instance();

    // A form POST of `data`, encoded by formEncode.
    void _postRequest(const std::string& url, const std::string& data, Result callback);
    void postRequest(const std::string& url, const std::string& data, Result callback);
    void postRequest(const std::string& url, Result callback);
    void getRequest(const std::string& url, Result callback);
    // A POST of raw bytes as "application/json".
    void postBytes(const std::string& url, const std::string& bytes, Result callback);

    // The byte-by-byte form encoding of the event-log server: space as "%20", the controls, bytes
    // above 0x7E and the reserved marks as "%" and two lower-case hexadecimal digits.
    static std::string formEncode(std::string_view text);
};

}  // namespace Myapi

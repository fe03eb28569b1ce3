#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
    enum class Method : std::uint8_t { Get, Post };

    Method method = Method::Get;
    std::string url;
    // Sent as it is; a POST with an empty body sends none.
    std::string body;
    // Whole header lines, "Name: value".
    std::vector<std::string> headers;
    // A server that accepts and never answers must not hold a request for ever.
    std::int64_t connectTimeoutMs = 10'000;
    std::int64_t timeoutMs = 30'000;
    // A larger answer is a failure: a body from outside gets a bound.
    std::size_t maxResponseBytes = std::size_t{1} << 20;
};

struct HttpResponse {
    // True when a whole answer came with a status below 400.
    bool ok = false;
    // 0 when no answer came.
    int status = 0;
    std::string body;
    // Why ok is false: the transfer's failure, or the status line's text.
    std::string error;
};

// HTTP and HTTPS on libcurl's multi interface, loaded with the first request that needs it
// (CurlLibrary; plain HTTP to a numeric address is a PlainHttpExchange and needs none), driven by
// poll() once a tick from the main loop: no thread ever waits on the network, and
// callbacks run on the main loop inside poll(). Peers and host names are verified against the
// system's certificates; redirects are not followed; only http and https addresses are taken. A
// tick with nothing in flight costs one comparison and allocates nothing.
class HttpClient {
public:
    using Callback = std::function<void(const HttpResponse&)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the exchange; `done` runs once, from a later poll() or finish(). A request that
    // cannot even start (a malformed address) fails on the next poll, never inside this call.
    void start(HttpRequest request, Callback done);

    // Moves every transfer on without waiting and delivers what completed.
    void poll();

    // For the end of a run: waits up to `seconds` for what is in flight, delivering answers as they
    // come; whatever is still open then is given up and reported as failed. True when all finished.
    bool finish(double seconds);

    std::size_t inFlight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

#pragma once

#include "engine/net/HttpClient.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// One HTTP/1.1 exchange over a non-blocking TCP socket, for "http://" addresses whose host is a
// numeric IPv4 or IPv6 address (the event log's server on this machine, by default). libcurl and
// the thirty libraries it brings cost the window some 8 MiB; an exchange that needs neither TLS
// nor a name lookup is made here, and libcurl is loaded only for the rest. Each exchange has its
// own connection, closed when the answer is in. It stays, hand-written as it is, because it is what
// keeps libcurl off the start path: the event log posts its login and queue within seconds of the
// start of every run, and those posts would otherwise load libcurl each time.
class PlainHttpExchange {
public:
    // Null when the address is not one this can take; the request is then libcurl's.
    static std::unique_ptr<PlainHttpExchange> start(const HttpRequest& request, std::int64_t nowMs);
    ~PlainHttpExchange();
    PlainHttpExchange(const PlainHttpExchange&) = delete;
    PlainHttpExchange& operator=(const PlainHttpExchange&) = delete;

    // Sends and reads what the socket takes and gives without waiting; true once finished.
    bool advance(std::int64_t nowMs);
    // What poll(2) should wait for, while not finished.
    int socket() const { return fd_; }
    short events() const;
    // The outcome, once finished.
    HttpResponse take() { return std::move(response_); }

private:
    enum class Stage : std::uint8_t { Connecting, Sending, Receiving, Done };

    PlainHttpExchange(const HttpRequest& request, std::int64_t nowMs);
    void fail(std::string why);
    // True when `received_` holds a whole answer (or a malformed one), which is then in `response_`.
    bool parse(bool closed);
    void close();

    int fd_ = -1;
    Stage stage_ = Stage::Connecting;
    std::int64_t connectDeadlineMs_ = 0;
    std::int64_t deadlineMs_ = 0;
    std::size_t maxBodyBytes_ = 0;
    std::string outgoing_;
    std::size_t sent_ = 0;
    std::string received_;
    HttpResponse response_;
};

}  // namespace engine

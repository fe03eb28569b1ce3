/*
 * Carries one HTTP/1.1 request to a numeric address over a non-blocking socket, as a state machine
 * that its caller moves on. start() checks the address, writes the whole request into outgoing_
 * and begins the connection; advance() then goes through connecting, sending and receiving, and
 * hands the bytes gathered in received_ to parse(). Success in parse() and failure through fail()
 * both leave the outcome in response_, set the stage to Done and close the socket. Deadlines are
 * checked in advance() alone, so it must be called repeatedly, with times from the clock that
 * start() was given.
 */
#include "engine/net/PlainHttpExchange.h"

#include <fmt/format.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace engine {
namespace {

// A status line and headers longer than this are not an answer this client asked for.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;

// Filled by parseAddress() and meaningful only when that returned true, since a refused address
// may leave it half written.
struct Address {
    sockaddr_storage socket{};
    socklen_t length = 0;
    std::string authority;
    std::string target;
};

bool parsePort(std::string_view text, std::uint16_t& port) {
    // Five digits at most keep the value below 100000, so the sum cannot overflow before the range
    // check; port is written only on success.
    if (text.empty() || text.size() > 5) return false;
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "http://" with a numeric host, an optional port and no user name; false for anything else.
bool parseAddress(std::string_view url, Address& out) {
    constexpr std::string_view kScheme = "http://";
    if (!url.starts_with(kScheme)) return false;
    url.remove_prefix(kScheme.size());
    const std::size_t end = std::min(url.find_first_of("/?#"), url.size());
    const std::string_view authority = url.substr(0, end);
    std::string_view target = url.substr(end);
    target = target.substr(0, std::min(target.find('#'), target.size()));
    for (const char c : target) {
        // A space or line break here would split the request line. The cast keeps bytes from 0x80
        // up from counting as negative where char is signed.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    std::string host;
    std::uint16_t port = 80;
    // An IPv6 address has colons of its own, so brackets mark where it ends: "[::1]:80" gives the
    // host "::1" and the rest ":80".
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !(rest.starts_with(':') && parsePort(rest.substr(1), port))) return false;
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&out.socket);
        if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) != 1) return false;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        out.length = sizeof(sockaddr_in6);
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos && !parsePort(authority.substr(colon + 1), port)) return false;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&out.socket);
        // inet_pton() takes nothing but a numeric address, which is how host names and user names
        // are turned away.
        if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) != 1) return false;
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        out.length = sizeof(sockaddr_in);
    }
    out.authority = authority;
    out.target = target.empty() ? "/" : target.starts_with('?') ? std::string("/").append(target) : std::string(target);
    return true;
}

// Expects name in lower case and folds the line's letters to match. "Content-Length:  42 " with
// the name "content-length" gives the value "42".
bool headerIs(std::string_view line, std::string_view name, std::string_view& value) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
        if (c != name[i]) return false;
    }
    value = line.substr(name.size() + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    return true;
}

bool parseNumber(std::string_view text, int base, std::size_t& out) {
    // Fifteen digits are at most 60 bits in base 16, so the value fits a 64-bit size_t and still
    // leaves room for the additions in parse(). Signs and blanks are refused, and out is untouched
    // on failure.
    if (text.empty() || text.size() > 15) return false;
    std::size_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = value * static_cast<std::size_t>(base) + static_cast<std::size_t>(digit);
    }
    out = value;
    return true;
}

std::string systemError(const char* what, int error) { return fmt::format("{}: {}", what, std::strerror(error)); }

}  // namespace

// Null means the address was refused. Later failures return an exchange that is already Done, so
// the caller learns of them from advance() and take() like other failures.
std::unique_ptr<PlainHttpExchange> PlainHttpExchange::start(const HttpRequest& request, std::int64_t nowMs) {
    Address address;
    if (!parseAddress(request.url, address)) return nullptr;
    std::unique_ptr<PlainHttpExchange> x(new PlainHttpExchange(request, nowMs));
    std::string& out = x->outgoing_;
    const bool post = request.method == HttpRequest::Method::Post;
    out = fmt::format("{} {} HTTP/1.1\r\nHost: {}\r\nAccept: */*\r\nConnection: close\r\n", post ? "POST" : "GET", address.target,
                      address.authority);
    if (post) out += fmt::format("Content-Length: {}\r\n", request.body.size());
    for (const std::string& h : request.headers) {
        // A line break inside a header would end it early and let the remainder pass as further
        // headers or as the body.
        if (h.find_first_of("\r\n") != std::string::npos) {
            x->fail("unusable header line");
            return x;
        }
        out += h;
        out += "\r\n";
    }
    out += "\r\n";
    if (post) out += request.body;

    x->fd_ = ::socket(address.socket.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (x->fd_ < 0) {
        x->fail(systemError("could not open a socket", errno));
    } else if (::connect(x->fd_, reinterpret_cast<const sockaddr*>(&address.socket), address.length) == 0) {
        // A connection made at once skips the Connecting stage; EINPROGRESS leaves the stage at
        // its initial Connecting for advance() to finish.
        x->stage_ = Stage::Sending;
    } else if (errno != EINPROGRESS) {
        x->fail(systemError(fmt::format("could not connect to {}", address.authority).c_str(), errno));
    }
    return x;
}

// Both deadlines count from the same moment, so time spent connecting also uses up the total.
// Starting at 5000 with the default limits gives 15000 and 35000; a limit of zero or less becomes
// 1 ms.
PlainHttpExchange::PlainHttpExchange(const HttpRequest& request, std::int64_t nowMs)
    : connectDeadlineMs_(nowMs + std::max<std::int64_t>(1, request.connectTimeoutMs)),
      deadlineMs_(nowMs + std::max<std::int64_t>(1, request.timeoutMs)),
      maxBodyBytes_(request.maxResponseBytes) {}

PlainHttpExchange::~PlainHttpExchange() { close(); }

// A pending connection reports its end as writability, so Connecting and Sending wait for the same
// event.
short PlainHttpExchange::events() const { return stage_ == Stage::Receiving ? POLLIN : POLLOUT; }

void PlainHttpExchange::close() {
    if (fd_ >= 0) ::close(fd_);
    // Resetting the descriptor makes a second call do nothing, which matters because the
    // destructor calls this again after a finished exchange.
    fd_ = -1;
}

// Clears the response except for its status, so a caller can tell a refusal such as 404 from no
// answer at all, where the status stays 0.
void PlainHttpExchange::fail(std::string why) {
    const int status = response_.status;
    response_ = HttpResponse{};
    response_.status = status;
    response_.error = std::move(why);
    stage_ = Stage::Done;
    close();
}

// The stages follow one another without returning, so a single call can connect, send and read if
// the socket allows it. False means the socket has to become ready first.
bool PlainHttpExchange::advance(std::int64_t nowMs) {
    if (stage_ == Stage::Done) return true;
    if (nowMs >= deadlineMs_) {
        fail("timed out waiting for the answer");
        return true;
    }
    if (stage_ == Stage::Connecting) {
        if (nowMs >= connectDeadlineMs_) {
            fail("timed out while connecting");
            return true;
        }
        pollfd p{.fd = fd_, .events = POLLOUT, .revents = 0};
        if (::poll(&p, 1, 0) <= 0) return false;
        int error = 0;
        socklen_t length = sizeof error;
        // poll() also reports a socket whose connection failed; SO_ERROR holds the actual result,
        // with 0 for connected.
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) {
            fail(systemError("could not connect", error));
            return true;
        }
        stage_ = Stage::Sending;
    }
    if (stage_ == Stage::Sending) {
        while (sent_ < outgoing_.size()) {
            // Without MSG_NOSIGNAL, a peer that has closed the connection would raise SIGPIPE,
            // which by default ends the process.
            const ssize_t n = ::send(fd_, outgoing_.data() + sent_, outgoing_.size() - sent_, MSG_NOSIGNAL);
            if (n > 0) {
                // send() may take just part of the data; sent_ remembers the place across calls.
                sent_ += static_cast<std::size_t>(n);
            } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
                return false;
            } else if (errno != EINTR) {
                fail(systemError("could not send the request", errno));
                return true;
            }
        }
        // Assigning a fresh string gives the request's memory back while the answer is awaited.
        outgoing_ = std::string();
        stage_ = Stage::Receiving;
    }
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            received_.append(buffer, static_cast<std::size_t>(n));
            if (parse(false)) return true;
        } else if (n == 0) {
            // The end of the stream settles each case: parse(true) either accepts what has come or
            // fails, so the exchange is Done.
            parse(true);
            return true;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return false;
        } else if (errno != EINTR) {
            fail(systemError("could not read the answer", errno));
            return true;
        }
    }
}

// Starts again from the front of received_ on each call, since no position is kept between calls.
// False asks for more bytes.
bool PlainHttpExchange::parse(bool closed) {
    std::size_t headEnd = received_.find("\r\n\r\n");
    // Interim answers ("100 Continue") come before the real one.
    while (headEnd != std::string::npos && received_.starts_with("HTTP/1.") && received_.size() > 9 && received_[9] == '1') {
        received_.erase(0, headEnd + 4);
        headEnd = received_.find("\r\n\r\n");
    }
    if (headEnd == std::string::npos) {
        // This bound applies while the blank line is still missing; afterwards the body has its
        // own limit.
        if (received_.size() > kMaxHeadBytes) {
            fail("malformed answer");
        } else if (closed) {
            fail(received_.empty() ? "the server closed the connection without answering" : "malformed answer");
        }
        return stage_ == Stage::Done;
    }
    const std::string_view head(received_.data(), headEnd);
    std::size_t status = 0;
    // In "HTTP/1.1 200 OK" the version and its space fill positions 0 to 8 and the status
    // positions 9 to 11, hence the minimum of 12.
    if (!head.starts_with("HTTP/1.") || head.size() < 12 || !parseNumber(head.substr(9, 3), 10, status) ||
        (head.size() > 12 && head[12] != ' ') || status < 100) {
        fail("malformed answer");
        return true;
    }
    response_.status = static_cast<int>(status);
    bool chunked = false;
    bool sized = false;
    std::size_t length = 0;
    // Here at stands on the line break before a header, so the line begins at at + 2; the last
    // header has no break after it and runs to the end of head.
    for (std::size_t at = head.find("\r\n"); at != std::string_view::npos;) {
        const std::size_t next = head.find("\r\n", at + 2);
        const std::string_view line = head.substr(at + 2,
                                                  next == std::string_view::npos ? std::string_view::npos : next - at - 2);
        std::string_view value;
        if (headerIs(line, "content-length", value)) {
            if (!parseNumber(value, 10, length)) {
                fail("malformed answer");
                return true;
            }
            sized = true;
        } else if (headerIs(line, "transfer-encoding", value)) {
            chunked = value.find("chunked") != std::string_view::npos;
        }
        at = next;
    }
    const auto tooLarge = [this] { return fmt::format("answer larger than {} bytes", maxBodyBytes_); };
    const std::string_view rest = std::string_view(received_).substr(headEnd + 4);
    std::string body;
    // Chunked coding is tested first and so outranks a Content-Length sent along with it.
    if (chunked) {
        std::size_t at = 0;
        for (;;) {
            const std::size_t lineEnd = rest.find("\r\n", at);
            if (lineEnd == std::string_view::npos) break;
            std::string_view sizeText = rest.substr(at, lineEnd - at);
            // A chunk's size may be followed by extensions after a semicolon, which are dropped.
            sizeText = sizeText.substr(0, std::min(sizeText.find(';'), sizeText.size()));
            std::size_t size = 0;
            if (!parseNumber(sizeText, 16, size)) {
                fail("malformed answer");
                return true;
            }
            // Checked against the announced size, so an oversized chunk fails before its data
            // arrives.
            if (body.size() + size > maxBodyBytes_) {
                fail(tooLarge());
                return true;
            }
            if (size == 0) {
                chunked = false;  // the last chunk: whatever trailers follow are not needed
                break;
            }
            // Waits for the data and its closing line break. For "5\r\nhello\r\n0\r\n" lineEnd is
            // 1, so 10 bytes are needed, and the next size line is read from position 10.
            if (rest.size() < lineEnd + 2 + size + 2) break;
            body.append(rest.substr(lineEnd + 2, size));
            at = lineEnd + 2 + size + 2;
        }
        // Still true when the loop ran out of bytes before the zero-sized chunk.
        if (chunked) {
            if (closed) fail("the answer ended early");
            return stage_ == Stage::Done;
        }
    } else if (sized) {
        if (length > maxBodyBytes_) {
            fail(tooLarge());
            return true;
        }
        if (rest.size() < length) {
            if (closed) fail("the answer ended early");
            return stage_ == Stage::Done;
        }
        body = rest.substr(0, length);
    } else {
        // With neither header the body lasts until the server closes, so the limit is tested as it
        // grows.
        if (rest.size() > maxBodyBytes_) {
            fail(tooLarge());
            return true;
        }
        if (!closed) return false;
        body = rest;
    }
    // Judged once the body is complete, so an error answer that is cut short or too large reports
    // that instead.
    if (status >= 400) {
        fail(fmt::format("HTTP/1.1 {}", status));
        return true;
    }
    response_.ok = true;
    response_.body = std::move(body);
    received_ = std::string();
    stage_ = Stage::Done;
    close();
    return true;
}

}  // namespace engine

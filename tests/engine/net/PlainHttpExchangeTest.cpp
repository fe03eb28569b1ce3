/*
 * Checks an HTTP client against a one-shot server on the loopback address. The server's thread
 * takes one request and sends a fixed answer, while the test thread drives the exchange by calling
 * advance until it reports the end, and then takes the response. The request text belongs to the
 * server thread until that thread is joined, so tests read it through request(). The address and
 * header checks run without a server.
 */
#include "support/LoopbackListener.h"

#include "engine/net/PlainHttpExchange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

namespace {

using engine::HttpRequest;
using engine::HttpResponse;
using engine::PlainHttpExchange;

// The steady clock never steps back, so a change of the system time cannot upset the times given
// to the exchange.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Takes one connection on a loopback port, keeps what the client sent up to the end of its head
// (and `bodyBytes` more), writes `answer` and closes.
class CannedServer {
public:
    CannedServer(std::string answer, std::size_t bodyBytes) {
        // Started in the body rather than the initialiser list: the thread fills request_, which
        // is declared after thread_ and would not be constructed yet.
        thread_ = std::thread([this, answer = std::move(answer), bodyBytes] {
            const int fd = ::accept(listener_.fd(), nullptr, nullptr);
            char buffer[4096];
            std::size_t headEnd = std::string::npos;
            // While headEnd is npos the first test decides alone; after that the goal is the head,
            // the 4 bytes that end it and the body. The request is read in full because closing a
            // socket with unread bytes can reset the connection and lose the answer.
            while (headEnd == std::string::npos || request_.size() < headEnd + 4 + bodyBytes) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request_.append(buffer, static_cast<std::size_t>(n));
                // Searched again in the whole text, since the four bytes may be split between two
                // reads.
                headEnd = request_.find("\r\n\r\n");
            }
            ::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(fd);
        });
    }
    ~CannedServer() {
        // Destroying a std::thread that is still joinable ends the program; request() may have
        // joined it already.
        if (thread_.joinable()) thread_.join();
    }
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(listener_.port()) + path; }
    // What the client sent; once the exchange is over.
    const std::string& request() {
        if (thread_.joinable()) thread_.join();
        return request_;
    }

private:
    LoopbackListener listener_{1};
    std::thread thread_;
    std::string request_;
};

HttpResponse run(PlainHttpExchange& x) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls about once a millisecond; the 30 seconds keep an exchange that never finishes from
    // holding this loop forever.
    while (!x.advance(nowMs()) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return x.take();
}

TEST(PlainHttpExchange, TakesOnlyPlainAddressesWithANumericHost) {
    // A null from start means the address was refused. The port may be left out, but 0 and 70000
    // (above 65535) are turned down, and so are a host name, user info and a space in the path.
    const std::pair<const char*, bool> cases[] = {
        {"http://127.0.0.1:8731/api/logLevel?gameid=17", true},
        {"http://127.0.0.1/", true},
        {"http://[::1]:8731/x", true},
        {"https://127.0.0.1/", false},
        {"http://localhost:8731/", false},
        {"http://user@127.0.0.1/", false},
        {"http://127.0.0.1:0/", false},
        {"http://127.0.0.1:70000/", false},
        {"http://127.0.0.1/a b", false},
        {"not an address", false},
    };
    for (const auto& [url, taken] : cases) {
        HttpRequest r;
        r.url = url;
        EXPECT_EQ(PlainHttpExchange::start(r, nowMs()) != nullptr, taken) << url;
    }
}

TEST(PlainHttpExchange, SendsTheRequestAndReadsEachFormOfAnswer) {
    struct Case {
        std::string answer;
        bool ok;
        int status;
        std::string bodyOrError;
    };
    // The status is 0 when no status line could be read, and otherwise stays set even if the body
    // then fails. A length of 2 cuts "hiEXTRA" to "hi", chunks of 3 and 2 bytes join to "abcde"
    // with the extension ";x=y" ignored, and with neither header the body runs to the close. The
    // 2000000 case fails on the declared length, as only two bytes of body are sent.
    const Case cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, 200, "hello"},
        {"HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhiEXTRA", true, 200, "hi"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n", true, 200, "abcde"},
        {"HTTP/1.0 200 OK\r\n\r\nuntil the end", true, 200, "until the end"},
        {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\nContent-Length: 0\r\n\r\n", true, 204, ""},
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", true, 302, ""},
        {"HTTP/1.1 500 Internal Server Error\r\nContent-Length: 12\r\n\r\n{\"status\":1}", false, 500, "HTTP/1.1 500"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 2000000\r\n\r\nxx", false, 200, "answer larger than"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", false, 200, "ended early"},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, 200, "malformed"},
        {"SSH-2.0-OpenSSH\r\n\r\n", false, 0, "malformed"},
        {"", false, 0, "without answering"},
    };
    for (const Case& c : cases) {
        // 3 is the length of the body "a=1"; a larger number would leave the server waiting for
        // bytes the client never sends.
        CannedServer server(c.answer, 3);
        HttpRequest r;
        r.method = HttpRequest::Method::Post;
        r.url = server.url("/api/log?x=1");
        r.body = "a=1";
        r.headers = {"Content-Type: text/plain"};
        auto x = PlainHttpExchange::start(r, nowMs());
        ASSERT_NE(x, nullptr);
        const HttpResponse got = run(*x);
        EXPECT_EQ(got.ok, c.ok) << c.answer << ": " << got.error;
        EXPECT_EQ(got.status, c.status) << c.answer;
        if (c.ok) {
            EXPECT_EQ(got.body, c.bodyOrError) << c.answer;
        } else {
            // A failed exchange hands over no body, not even the JSON that came with the 500 or
            // the five bytes of the short answer.
            EXPECT_TRUE(got.body.empty()) << c.answer;
            EXPECT_NE(got.error.find(c.bodyOrError), std::string::npos) << c.answer << ": " << got.error;
        }
        const std::string& sent = server.request();
        EXPECT_TRUE(sent.starts_with("POST /api/log?x=1 HTTP/1.1\r\n")) << sent;
        EXPECT_NE(sent.find("\r\nHost: 127.0.0.1:"), std::string::npos) << sent;
        EXPECT_NE(sent.find("\r\nContent-Length: 3\r\n"), std::string::npos) << sent;
        EXPECT_NE(sent.find("\r\nContent-Type: text/plain\r\n"), std::string::npos) << sent;
        EXPECT_TRUE(sent.ends_with("\r\n\r\na=1")) << sent;
    }
}

TEST(PlainHttpExchange, AHeaderLineWithALineBreakIsRefusedUnsent) {
    HttpRequest r;
    r.url = "http://127.0.0.1:9/";
    r.headers = {"X-A: 1\r\nX-Injected: 2"};
    // Start accepts this request; the refusal comes from the first advance, as an error in the
    // response. Sent as it stands, the one entry would read as two header lines.
    auto x = PlainHttpExchange::start(r, nowMs());
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(x->advance(nowMs()));
    EXPECT_NE(x->take().error.find("unusable header"), std::string::npos);
}

}  // namespace

/*
 * Runs HttpClient against a small server on the loopback address and checks what its callbacks
 * receive. start() takes a request and a callback, poll() delivers finished answers the way a tick
 * loop would, and finish() waits a limited time before giving up the rest. Failures of several
 * kinds, from an error status to a refused scheme, have to arrive through the same callback with
 * ok false and a reason. The last test counts allocations, because polling happens on every tick
 * even when there is nothing to do.
 */
#include "engine/net/HttpClient.h"

#include "support/AllocationCounter.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

// A port nothing listens on: bound and released at once.
int unusedPort() {
    // The port in addr stays 0, which lets the system pick a free one; getsockname reads it back
    // in network byte order, hence the ntohs at the end.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Polls as the tick loop would until the answer comes (or a minute, which fails the test).
HttpResponse exchange(HttpClient& client, HttpRequest request) {
    std::optional<HttpResponse> answer;
    // The callback fills answer from inside poll(), so the loop below ends after the poll that
    // delivers it.
    client.start(std::move(request), [&](const HttpResponse& r) { answer = r; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!answer && std::chrono::steady_clock::now() < until) {
        client.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(answer.has_value());
    // Without an answer the expectation above has already failed, and an empty response lets the
    // caller carry on.
    return answer.value_or(HttpResponse{});
}

HttpRequest post(std::string url, std::string body) {
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = {"Content-Type: text/plain"};
    return r;
}

TEST(HttpClient, GetsAndPostsWithBodiesAndHeaders) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
        });
    });
    HttpClient client;
    HttpRequest get;
    get.url = server.url("/hello");
    const HttpResponse got = exchange(client, get);
    EXPECT_TRUE(got.ok) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hi");
    // The echo joins the header and the body with a bar, so one comparison covers both; %20 has to
    // arrive undecoded.
    const HttpResponse posted = exchange(client, post(server.url("/echo"), "a=1&b=%20"));
    EXPECT_TRUE(posted.ok) << posted.error;
    EXPECT_EQ(posted.body, "text/plain|a=1&b=%20");
    EXPECT_EQ(client.inFlight(), 0U);
}

TEST(HttpClient, EveryFailureIsReportedAsOne) {
    LoopbackServer server([](httplib::Server& s) {
        s.Post("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(R"({"status":1})", "application/json");
        });
        s.Post("/big", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the default limit is enough to turn the answer into a failure.
            res.set_content(std::string(engine::HttpRequest{}.maxResponseBytes + 1, 'x'), "text/plain");
        });
        s.Post("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/error"); });
    });
    const int closedPort = unusedPort();
    // The second value is text the error has to contain. "onnect" and "rotocol" leave out the
    // first letter so that a capital or a small one matches.
    const std::pair<std::string, std::string> cases[] = {
        // An error status is a failure even when its body holds the acceptance.
        {server.url("/error"), "HTTP/1.1 500"},
        {server.url("/big"), "answer larger than"},
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", "onnect"},
        {"file:///etc/passwd", "rotocol"},
        {"not an address", ""},
    };
    HttpClient client;
    for (const auto& [url, reason] : cases) {
        const HttpResponse r = exchange(client, post(url, "x"));
        EXPECT_FALSE(r.ok) << url;
        EXPECT_TRUE(r.body.empty()) << url;
        EXPECT_NE(r.error.find(reason), std::string::npos) << url << ": " << r.error;
    }
    // Redirects are not followed: the answer is the redirect itself.
    const HttpResponse moved = exchange(client, post(server.url("/moved"), "x"));
    // A 302 counts as ok while a 500 does not, so a caller has to look at status to notice a
    // redirect.
    EXPECT_TRUE(moved.ok);
    EXPECT_EQ(moved.status, 302);
}

TEST(HttpClient, AServerThatNeverAnswersTimesOut) {
    LoopbackServer server([](httplib::Server& s) {
        s.Post("/silent", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            res.set_content("late", "text/plain");
        });
    });
    HttpClient client;
    HttpRequest r = post(server.url("/silent"), "x");
    // A tenth of a second against a handler that sleeps for a whole one, so the timeout comes
    // first by a wide margin.
    r.timeoutMs = 100;
    const HttpResponse answer = exchange(client, r);
    EXPECT_FALSE(answer.ok);
    EXPECT_NE(answer.error.find("timed out"), std::string::npos) << answer.error;
}

TEST(HttpClient, CallbacksNeverRunInsideStart) {
    HttpClient client;
    bool called = false;
    HttpRequest r;
    // A scheme the client refuses fails without any network, yet the request stays in flight until
    // poll() delivers the failure.
    r.url = "gopher://127.0.0.1/";
    client.start(r, [&](const HttpResponse&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(client.inFlight(), 1U);
    client.poll();
    EXPECT_TRUE(called);
}

TEST(HttpClient, FinishWaitsABoundedTimeThenGivesUpWhatIsOpen) {
    LoopbackServer server([](httplib::Server& s) {
        s.Post("/fast", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        s.Post("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            res.set_content("late", "text/plain");
        });
    });
    HttpClient client;
    std::vector<std::string> answers;
    client.start(post(server.url("/fast"), "x"), [&](const HttpResponse& r) { answers.push_back(r.ok ? r.body : r.error); });
    client.start(post(server.url("/slow"), "x"), [&](const HttpResponse& r) { answers.push_back(r.ok ? r.body : r.error); });
    EXPECT_FALSE(client.finish(0.5));
    // /fast answers within the half second. /slow needs a whole one, so finish() calls its
    // callback with an error and returns false. That empties the client, and the second finish()
    // has nothing to wait for and returns true.
    EXPECT_EQ(answers, (std::vector<std::string>{"ok", "given up at quit"}));
    EXPECT_EQ(client.inFlight(), 0U);
    EXPECT_TRUE(client.finish(0.5));
}

TEST(HttpClient, ATickWithNothingInFlightAllocatesNothing) {
    LoopbackServer server([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    });
    HttpClient client;
    HttpRequest r;
    r.url = server.url("/");
    ASSERT_TRUE(exchange(client, r).ok);
    // Opened after a complete exchange, so the count leaves out what the first request sets up and
    // covers just the idle polls.
    const allocation_counter::Scope scope;
    for (int i = 0; i < 1000; ++i) client.poll();
    EXPECT_EQ(scope.allocations(), 0);
}

}  // namespace

#include "engine/net/HttpClient.h"

#include "engine/net/CurlLibrary.h"
#include "engine/net/PlainHttpExchange.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>

#include <poll.h>

namespace engine {
namespace {

// An answer that never arrives must not keep a run from ending: the rounds of callbacks that
// start further requests while the rest is given up are bounded.
constexpr int kGiveUpRounds = 8;
// A burst of records shares a few connections to a server, as a browser would, rather than
// opening one each.
constexpr long kConnectionsPerHost = 6;

// Timeouts run on the steady clock, not on the game's wall clock (engine::nowMs), which tests and
// the simulated run set.
std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        // Set with `easy`: the library that made it frees it.
        const CurlLibrary* curl = nullptr;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        // Set instead of `easy` for an address that needs no TLS and no name lookup.
        std::unique_ptr<PlainHttpExchange> plain;
        HttpRequest request;
        Callback done;
        std::string body;
        bool tooLarge = false;
        // Set when the transfer could not be handed to libcurl; reported at the next poll.
        std::string startError;
        char errorText[CURL_ERROR_SIZE] = {};

        ~Transfer() {
            if (easy != nullptr) curl->easyCleanup(easy);
            if (headers != nullptr) curl->slistFreeAll(headers);
        }
    };

    // Loaded with the first request; null until then, and when it cannot be loaded.
    const CurlLibrary* curl = nullptr;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;
    // Reused between polls so a poll that completes nothing allocates nothing.
    std::vector<std::unique_ptr<Transfer>> completed;
    std::vector<CURLcode> completedResults;

    ~Impl() {
        for (auto& t : transfers) {
            if (multi != nullptr && t->easy != nullptr) curl->multiRemoveHandle(multi, t->easy);
        }
        transfers.clear();
        if (multi != nullptr) curl->multiCleanup(multi);
    }

    static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t bytes = size * count;
        if (t->body.size() + bytes > t->request.maxResponseBytes) {
            t->tooLarge = true;
            return 0;  // libcurl ends the transfer with a write error
        }
        t->body.append(data, bytes);
        return bytes;
    }

    bool configure(Transfer& t) const {
        CURL* e = t.easy;
        const HttpRequest& r = t.request;
        curl->easySetopt(e, CURLOPT_ERRORBUFFER, t.errorText);
        curl->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
        if (curl->easySetopt(e, CURLOPT_URL, r.url.c_str()) != CURLE_OK) return false;
        // Records and configuration come from addresses in settings and remote data: nothing but
        // the web, and never somewhere a redirect points.
        curl->easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl->easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, r.connectTimeoutMs)));
        curl->easySetopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max<std::int64_t>(1, r.timeoutMs)));
        curl->easySetopt(e, CURLOPT_WRITEFUNCTION, &Impl::onBody);
        curl->easySetopt(e, CURLOPT_WRITEDATA, &t);
        if (r.method == HttpRequest::Method::Post) {
            curl->easySetopt(e, CURLOPT_POST, 1L);
            curl->easySetopt(e, CURLOPT_POSTFIELDS, r.body.data());
            curl->easySetopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
        }
        // Without this libcurl waits a second for a "100 Continue" before a larger body.
        t.headers = curl->slistAppend(t.headers, "Expect:");
        for (const std::string& h : r.headers) t.headers = curl->slistAppend(t.headers, h.c_str());
        curl->easySetopt(e, CURLOPT_HTTPHEADER, t.headers);
        return true;
    }

    HttpResponse responseOf(Transfer& t, CURLcode result) const {
        HttpResponse r;
        if (!t.startError.empty()) {
            r.error = t.startError;
            return r;
        }
        if (t.plain) return t.plain->take();
        long status = 0;
        curl->easyGetinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        r.status = static_cast<int>(status);
        if (result != CURLE_OK) {
            r.error = t.tooLarge ? fmt::format("answer larger than {} bytes", t.request.maxResponseBytes)
                                 : std::string(t.errorText[0] != '\0' ? t.errorText : curl->easyStrerror(result));
            return r;
        }
        if (status >= 400) {
            r.error = fmt::format("HTTP/1.1 {}", status);
            return r;
        }
        r.ok = true;
        r.body = std::move(t.body);
        return r;
    }

    // Takes the finished transfers out of the multi handle into `completed`.
    void collect() {
        int queued = 0;
        // Without the library every transfer holds its start error and there is nothing to read.
        while (CURLMsg* msg = multi != nullptr ? curl->multiInfoRead(multi, &queued) : nullptr) {
            if (msg->msg != CURLMSG_DONE) continue;
            const auto it = std::find_if(transfers.begin(), transfers.end(),
                                         [&](const auto& t) { return t->easy == msg->easy_handle; });
            if (it == transfers.end()) continue;
            // The result is read before the handle leaves the multi handle, which frees the message.
            const CURLcode result = msg->data.result;
            curl->multiRemoveHandle(multi, msg->easy_handle);
            (*it)->errorText[CURL_ERROR_SIZE - 1] = '\0';
            completed.push_back(std::move(*it));
            completedResults.push_back(result);
            transfers.erase(it);
        }
        const std::int64_t now = steadyMs();
        for (auto it = transfers.begin(); it != transfers.end();) {
            const bool plainDone = (*it)->plain && (*it)->plain->advance(now);
            if (!(*it)->startError.empty() || plainDone) {
                completed.push_back(std::move(*it));
                completedResults.push_back(plainDone ? CURLE_OK : CURLE_FAILED_INIT);
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Callbacks may start new requests: they run after the lists are settled.
    void deliver() {
        for (std::size_t i = 0; i < completed.size(); ++i) {
            const HttpResponse response = responseOf(*completed[i], completedResults[i]);
            Callback done = std::move(completed[i]->done);
            completed[i].reset();
            if (done) done(response);
        }
        completed.clear();
        completedResults.clear();
    }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::start(HttpRequest request, Callback done) {
    if (std::unique_ptr<PlainHttpExchange> plain = PlainHttpExchange::start(request, steadyMs())) {
        auto t = std::make_unique<Impl::Transfer>();
        t->request = std::move(request);
        t->done = std::move(done);
        t->plain = std::move(plain);
        impl_->transfers.push_back(std::move(t));
        return;
    }
    std::string loadError;
    if (impl_->curl == nullptr) impl_->curl = CurlLibrary::get(loadError);
    const CurlLibrary* curl = impl_->curl;
    if (curl != nullptr && impl_->multi == nullptr) {
        impl_->multi = curl->multiInit();
        if (impl_->multi != nullptr) curl->multiSetopt(impl_->multi, CURLMOPT_MAX_HOST_CONNECTIONS, kConnectionsPerHost);
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    if (curl != nullptr) {
        t->curl = curl;
        t->easy = curl->easyInit();
    }
    if (curl == nullptr) {
        t->startError = fmt::format("the HTTP client could not be set up: {}", loadError);
    } else if (t->easy == nullptr || impl_->multi == nullptr) {
        t->startError = "the HTTP client could not be set up";
    } else if (!impl_->configure(*t)) {
        t->startError = fmt::format("unusable address '{}'", t->request.url);
    } else if (curl->multiAddHandle(impl_->multi, t->easy) != CURLM_OK) {
        t->startError = "the HTTP client could not take the request";
    }
    impl_->transfers.push_back(std::move(t));
}

void HttpClient::poll() {
    if (impl_->transfers.empty()) return;
    int running = 0;
    // Transfers that could not start are all there is when the library could not be loaded.
    if (impl_->multi != nullptr) impl_->curl->multiPerform(impl_->multi, &running);
    impl_->collect();
    impl_->deliver();
}

bool HttpClient::finish(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (!impl_->transfers.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        const int waitMs = static_cast<int>(std::min<long long>(left, 100));
        std::vector<pollfd> plain;
        for (const auto& t : impl_->transfers) {
            if (t->plain && t->plain->socket() >= 0)
                plain.push_back({.fd = t->plain->socket(), .events = t->plain->events(), .revents = 0});
        }
        // Either kind waits in turn, briefly while the other kind is in flight too.
        const bool both = !plain.empty() && impl_->multi != nullptr;
        if (!plain.empty()) ::poll(plain.data(), plain.size(), both ? std::min(waitMs, 10) : waitMs);
        if (impl_->multi != nullptr) impl_->curl->multiPoll(impl_->multi, nullptr, 0, both ? 0 : waitMs, nullptr);
        poll();
    }
    const bool allDone = impl_->transfers.empty();
    for (int round = 0; round < kGiveUpRounds && !impl_->transfers.empty(); ++round) {
        for (auto& t : impl_->transfers) {
            if (t->easy != nullptr && t->startError.empty()) impl_->curl->multiRemoveHandle(impl_->multi, t->easy);
            if (t->startError.empty()) t->startError = "given up at quit";
            impl_->completed.push_back(std::move(t));
            impl_->completedResults.push_back(CURLE_ABORTED_BY_CALLBACK);
        }
        impl_->transfers.clear();
        impl_->deliver();
    }
    return allDone;
}

std::size_t HttpClient::inFlight() const { return impl_->transfers.size(); }

}  // namespace engine

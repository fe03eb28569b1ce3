/*
 * Builds POST and GET requests and starts them on the current run's HTTP client. The public calls
 * differ in method, body and content type; each ends in send, which sets the timeouts from the app
 * settings and turns the response into a callback with a flag and a text. No state is kept between
 * calls, since the run and its settings are looked up at every send.
 */
#include "telemetry/ApiManager.h"

#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "services/AppConfig.h"

#include <cstdint>
#include <string_view>

namespace Myapi {
namespace {

constexpr std::string_view kReserved = "!\"#$%&'+,/:;<=>?@[\\]^`{|}";

bool escaped(unsigned char c) { return c < 0x20 || c > 0x7E || kReserved.find(static_cast<char>(c)) != std::string_view::npos; }

// An empty callback is allowed, so each path tests it first. Without a run the answer comes before
// send returns, otherwise through the HTTP client.
void send(engine::HttpRequest request, ApiManager::Result callback) {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (rt == nullptr) {
        // Tools that build records without a running game have nowhere to send them.
        if (callback) callback(false, "no network in this run");
        return;
    }
    const zentro::sdk::AppConfig& config = zentro::sdk::AppConfig::current();
    // The settings are in seconds and the client takes milliseconds: 2.5 becomes 2500, and a
    // fraction of a millisecond is cut off.
    request.connectTimeoutMs = static_cast<std::int64_t>(config.netConnectTimeoutSeconds * 1000.0);
    request.timeoutMs = static_cast<std::int64_t>(config.netTimeoutSeconds * 1000.0);
    rt->http().start(std::move(request), [callback = std::move(callback)](const engine::HttpResponse& r) {
        if (!r.ok) {
            engine::Log::sdk("{}={}", r.error, r.error);
            if (callback) callback(false, r.error);
            return;
        }
        engine::Log::sdk("Form upload complete!");
        if (callback) callback(true, r.body);
    });
}

}  // namespace

ApiManager& ApiManager::Instance() {
    static ApiManager instance;
    return instance;
}

// Our own rather than curl_easy_escape: that one writes upper-case hexadecimal and escapes "(",
// ")" and "*" as well, so the server would get other bytes than it always has; and it would load
// libcurl, which a plain-HTTP run to a numeric address never does.
std::string ApiManager::formEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // A plain char may be negative, which would break the range test and the digit index; as
        // unsigned, "&" (0x26) gives the digits 2 and 6, hence "%26".
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') {
            out += "%20";
        } else if (escaped(c)) {
            out += '%';
            out += kHex[c >> 4U];
            out += kHex[c & 0x0FU];
        } else {
            out += ch;
        }
    }
    return out;
}

void ApiManager::_postRequest(const std::string& url, const std::string& data, Result callback) {
    engine::Log::sdk("postRequest={}", url);
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Post;
    request.url = url;
    // The whole text is encoded as one value, its own "=" and "&" included: a=1 goes out as a%3d1.
    request.body = formEncode(data);
    request.headers.emplace_back("Content-Type: application/x-www-form-urlencoded");
    send(std::move(request), std::move(callback));
}

void ApiManager::postRequest(const std::string& url, const std::string& data, Result callback) {
    _postRequest(url, data, std::move(callback));
}

void ApiManager::postRequest(const std::string& url, Result callback) { _postRequest(url, "", std::move(callback)); }

void ApiManager::getRequest(const std::string& url, Result callback) {
    engine::Log::sdk("get request={}", url);
    engine::HttpRequest request;
    request.url = url;
    send(std::move(request), std::move(callback));
}

void ApiManager::postBytes(const std::string& url, const std::string& bytes, Result callback) {
    engine::HttpRequest request;
    request.method = engine::HttpRequest::Method::Post;
    request.url = url;
    // The bytes go as they are, because formEncode would turn the quotes and braces of JSON into
    // escapes.
    request.body = bytes;
    request.headers.emplace_back("Content-Type: application/json");
    send(std::move(request), std::move(callback));
}

}  // namespace Myapi

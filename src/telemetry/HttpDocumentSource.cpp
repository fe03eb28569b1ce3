/*
 * Fetches a document over the current run's HTTP client and turns the response into a Result for
 * the callback.
 */
#include "telemetry/HttpDocumentSource.h"

#include "engine/Runtime.h"
#include "services/AppConfig.h"

#include <fmt/format.h>

#include <cstdint>

namespace zentro::sdk {

void HttpDocumentSource::fetch(const std::string& address, std::size_t maxBytes, Done done) {
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (rt == nullptr) {
        // Without a run there is no client, so the failure is reported at once, inside this call.
        done({false, {}, fmt::format("{}: no network in this run", address)});
        return;
    }
    const AppConfig& config = AppConfig::current();
    engine::HttpRequest request;
    request.url = address;
    // Scaled before the cast, so fractions of a second survive: 2.5 becomes 2500 ms.
    request.connectTimeoutMs = static_cast<std::int64_t>(config.netConnectTimeoutSeconds * 1000.0);
    request.timeoutMs = static_cast<std::int64_t>(config.netTimeoutSeconds * 1000.0);
    request.maxResponseBytes = maxBytes;
    rt->http().start(std::move(request), [address, done = std::move(done)](const engine::HttpResponse& r) {
        Result result;
        if (!r.ok) {
            // A transport error comes first, since the status has a meaning only when an answer
            // arrived. After that 204 passes, while 304 and 404 fail.
            result.error = fmt::format("{}: {}", address, r.error);
        } else if (r.status < 200 || r.status > 299) {
            result.error = fmt::format("{}: HTTP/1.1 {}", address, r.status);
        } else {
            result.ok = true;
            result.document = r.body;
        }
        done(std::move(result));
    });
}

}  // namespace zentro::sdk

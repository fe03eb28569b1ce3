/*
 * Fetches a JSON document of settings, turns its members into texts and serves them by key.
 * fetchAsync answers from the kept copy while that is fresh, else asks a file or web source, whose
 * answer reaches onDocument through the main-thread queue. A fetch fills fetched_, while getString
 * reads active_, which changes only when activate copies the one into the other. The installed web
 * source is shared by all instances, behind a mutex.
 */
#include "telemetry/RemoteConfigService.h"

#include "engine/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/PrivateFile.h"
#include "telemetry/FileDocumentSource.h"
#include "telemetry/RemoteJson.h"

#include <fmt/format.h>

#include <mutex>

namespace zentro::sdk {
namespace {

std::mutex& httpMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<RemoteDocumentSource>& httpSource() {
    static std::shared_ptr<RemoteDocumentSource> s;
    return s;
}

bool isWebAddress(const std::string& a) { return a.starts_with("http://") || a.starts_with("https://"); }

}  // namespace

RemoteConfigService::RemoteConfigService(Settings settings) : settings_(std::move(settings)) {}

void RemoteConfigService::setHttpSource(std::shared_ptr<RemoteDocumentSource> source) {
    const std::lock_guard lock(httpMutex());
    httpSource() = std::move(source);
}

// Strings are taken as they are, because dump would add quotes: {"a":"x","b":[1,2]} gives a = x
// and b = [1,2].
RemoteConfigService::Values RemoteConfigService::valuesOf(const std::string& document) {
    const auto doc = RemoteJson::parse(document);
    if (!doc.is_object()) throw std::invalid_argument("the document is not a JSON object");
    Values out;
    for (const auto& [key, value] : doc.items()) out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return out;
}

// The service must be owned by a shared_ptr, or weak_from_this is empty and a source's answer is
// dropped without running done. The queue is held by reference and must outlive the fetch.
void RemoteConfigService::fetchAsync(engine::MainThreadQueue& queue, std::function<void()> done) {
    status_ = LastFetchStatus::Pending;
    const std::int64_t now = engine::nowMs();
    Cached cached;
    // A copy stamped later than now, as after the clock was set back, is not used. The age test is
    // strict: at the default expiry of 43,200,000 ms, a copy 43,199,999 ms old still serves and
    // one a millisecond older does not.
    if (readCache(cached) && cached.address == settings_.address && now >= cached.fetchTimeMs &&
        now - cached.fetchTimeMs < settings_.cacheExpiryMs) {
        fetched_ = std::move(cached.values);
        hasFetched_ = true;
        fetchTimeMs_ = cached.fetchTimeMs;
        fromCache_ = true;
        status_ = LastFetchStatus::Success;
        queue.post(std::move(done));
        return;
    }
    fromCache_ = false;
    std::shared_ptr<RemoteDocumentSource> source;
    if (settings_.address.empty()) {
        fail("no remote configuration address is set");
    } else if (isWebAddress(settings_.address)) {
        // The lock covers only the copying of the pointer and is released before fetch runs, so a
        // slow source does not block setHttpSource.
        const std::lock_guard lock(httpMutex());
        source = httpSource();
        if (!source) fail(fmt::format("{}: no client for web addresses in this build", settings_.address));
    } else {
        source = std::make_shared<FileDocumentSource>();
    }
    if (!source) {
        queue.post(std::move(done));
        return;
    }
    std::weak_ptr<RemoteConfigService> self = weak_from_this();
    source->fetch(settings_.address, RemoteJson::kMaxBytes,
                  [self, &queue, now, done = std::move(done)](RemoteDocumentSource::Result result) mutable {
                      // The source may answer on another thread, so the service is touched only
                      // inside the queued call. The time passed on is when the fetch began, so the
                      // kept copy ages from then.
                      queue.post([self, now, result = std::move(result), done = std::move(done)]() mutable {
                          auto service = self.lock();
                          if (!service) return;
                          service->onDocument(std::move(result), now);
                          done();
                      });
                  });
}

void RemoteConfigService::onDocument(RemoteDocumentSource::Result result, std::int64_t nowMs) {
    if (!result.ok) return fail(result.error);
    try {
        // valuesOf throws before the assignment, so a document that does not read leaves the
        // earlier fetched_ in place.
        fetched_ = valuesOf(result.document);
    } catch (const std::exception& e) {
        return fail(fmt::format("{}: {}", settings_.address, e.what()));
    }
    hasFetched_ = true;
    fetchTimeMs_ = nowMs;
    status_ = LastFetchStatus::Success;
    writeCache({settings_.address, nowMs, fetched_});
}

void RemoteConfigService::fail(std::string reason) {
    status_ = LastFetchStatus::Failure;
    failureReason_ = std::move(reason);
}

bool RemoteConfigService::activate() {
    if (!hasFetched_) return false;
    active_ = fetched_;
    return true;
}

std::string RemoteConfigService::getString(const std::string& key) const {
    const auto it = active_.find(key);
    return it != active_.end() ? it->second : std::string();
}

bool RemoteConfigService::readCache(Cached& out) const {
    if (settings_.dataFolder.empty()) return false;
    std::string text;
    std::string error;
    if (!engine::readRegularFile(cachePath(), text, error, kMaxCacheBytes, engine::FinalLink::Refuse)) return false;
    try {
        // The larger limit is passed because parse would otherwise stop at its 1 MiB default. A
        // throw may leave out partly filled, so it counts only on true.
        const auto doc = RemoteJson::parse(text, kMaxCacheBytes);
        out.address = doc.at("address").get<std::string>();
        out.fetchTimeMs = doc.at("fetchTimeMs").get<std::int64_t>();
        for (const auto& [key, value] : doc.at("values").items()) out.values[key] = value.get<std::string>();
        return true;
    } catch (const std::exception& e) {
        engine::Log::warning("{}: not a kept remote configuration ({}); fetching anew", cachePath().string(), e.what());
        return false;
    }
}

// Values are kept as strings, even those that were objects, so the file nests two levels deep
// whatever the document held. A failed write is only logged; the fetch stays a success.
void RemoteConfigService::writeCache(const Cached& cached) const {
    if (settings_.dataFolder.empty()) return;
    const nlohmann::json doc = {{"address", cached.address}, {"fetchTimeMs", cached.fetchTimeMs}, {"values", cached.values}};
    std::string error;
    if (!engine::replacePrivateFile(cachePath(), doc.dump(), error)) {
        engine::Log::warning("cannot keep the remote configuration in {}: {}", cachePath().string(), error);
    }
}

}  // namespace zentro::sdk

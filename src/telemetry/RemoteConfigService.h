#pragma once

#include "telemetry/RemoteDocumentSource.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class MainThreadQueue;
}

namespace zentro::sdk {

// The remote-configuration service: key -> text values fetched as one JSON document whose members
// are the keys. A member's value is its text when it is a JSON string, else the member's JSON
// written out (so a table may be written as an object rather than as an escaped string).
//
// Like the platform service it stands in for, a fetch first looks at the copy it keeps in the
// data folder: one younger than the cache expiry, fetched from the same address, is the fetch's
// answer and nothing is read from the address. Fetched values are used only once activated; a
// failed fetch activates nothing, cached values included.
//
// Addresses: a file path or "file://" address is read here; "http://" and "https://" go to the
// source installed with setHttpSource, and fail while none is. Main thread only, except that a
// source may answer on any thread: the answer is handed to the main-thread queue and is applied
// on the tick it arrives.
class RemoteConfigService : public std::enable_shared_from_this<RemoteConfigService> {
public:
    enum class LastFetchStatus { Success, Failure, Pending };

    struct Settings {
        std::string address;
        // Where the last fetched document is kept; empty keeps none.
        std::filesystem::path dataFolder;
        std::int64_t cacheExpiryMs = 12LL * 3600 * 1000;
    };

    static constexpr const char* kCacheFile = "remote_config.json";
    // The cache holds the document's texts escaped, which may take up to six bytes per byte.
    static constexpr std::size_t kMaxCacheBytes = std::size_t{8} << 20;

    explicit RemoteConfigService(Settings settings);

    // The client for web addresses; null leaves them failing.
    static void setHttpSource(std::shared_ptr<RemoteDocumentSource> source);

    // Fetches, then runs `done` on the main thread through `queue` once the answer is in.
    void fetchAsync(engine::MainThreadQueue& queue, std::function<void()> done);
    // Makes the last fetched values the ones read; false when there were none to activate.
    bool activate();
    // The active value of `key`; "" when there is none.
    std::string getString(const std::string& key) const;

    LastFetchStatus lastFetchStatus() const { return status_; }
    const std::string& failureReason() const { return failureReason_; }
    // When the values last fetched were fetched (UTC ms); 0 before any.
    std::int64_t fetchTimeMs() const { return fetchTimeMs_; }
    // Whether the last answer came from the kept copy rather than from the address.
    bool fromCache() const { return fromCache_; }

    using Values = std::map<std::string, std::string>;
    // The members of a document as texts; throws on anything that is not a JSON object.
    static Values valuesOf(const std::string& document);

private:
    struct Cached {
        std::string address;
        std::int64_t fetchTimeMs = 0;
        Values values;
    };

    bool readCache(Cached& out) const;
    void writeCache(const Cached& cached) const;
    std::filesystem::path cachePath() const { return settings_.dataFolder / kCacheFile; }
    void onDocument(RemoteDocumentSource::Result result, std::int64_t nowMs);
    void fail(std::string reason);

    Settings settings_;
    LastFetchStatus status_ = LastFetchStatus::Pending;
    std::string failureReason_;
    std::int64_t fetchTimeMs_ = 0;
    bool fromCache_ = false;
    Values fetched_;
    bool hasFetched_ = false;
    Values active_;
};

}  // namespace zentro::sdk

#include "save/ProgressReset.h"

#include "telemetry/LogEventApi.h"
#include "telemetry/RemoteConfigService.h"

#include <fmt/format.h>

#include <system_error>
#include <utility>

std::vector<std::filesystem::path> ProgressReset::paths(const std::filesystem::path& dataFolder) {
    // The store's write-ahead log and its index hold progress too: left behind, they would be
    // replayed into the new file.
    return {dataFolder / "settings.sqlite",
            dataFolder / "settings.sqlite-wal",
            dataFolder / "settings.sqlite-shm",
            dataFolder / Myapi::LogEventApi::kQueueFileName,
            dataFolder / zentro::sdk::RemoteConfigService::kCacheFile,
            dataFolder / "caches"};
}

bool ProgressReset::clear(const std::filesystem::path& dataFolder, std::string& error) {
    error.clear();
    for (const std::filesystem::path& path : paths(dataFolder)) {
        std::error_code ec;
        // remove_all takes a link itself away, not the folder it names.
        std::filesystem::remove_all(path, ec);
        if (ec) error += fmt::format("{}{}: {}", error.empty() ? "" : "; ", path.string(), ec.message());
    }
    return error.empty();
}

bool ProgressReset::takeRequest() { return std::exchange(requested(), false); }

bool& ProgressReset::requested() {
    static bool asked = false;
    return asked;
}

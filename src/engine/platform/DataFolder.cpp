#include "engine/platform/DataFolder.h"

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

namespace engine {

std::filesystem::path DataFolder::defaultPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "munchdash";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "munchdash";
    }
    return std::filesystem::current_path() / "munchdash-data";
}

bool DataFolder::prepare(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = fmt::format("cannot create data folder {}: {}", folder.string(), ec.message());
        return false;
    }
    if (!std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("data folder {} is not a directory", folder.string());
        return false;
    }
    // A probe file is the only reliable test: permission bits say nothing about read-only mounts.
    const auto probe = folder / ".write-test";
    {
        std::ofstream out(probe);
        if (!out || !(out << "ok") || !out.flush()) {
            error = fmt::format("data folder {} is not writable", folder.string());
            return false;
        }
    }
    std::filesystem::remove(probe, ec);
    return true;
}

}  // namespace engine

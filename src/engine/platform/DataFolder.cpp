#include "engine/platform/DataFolder.h"

#include "engine/platform/PrivateFile.h"

#include <fmt/format.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

namespace {

// The game's folder under the XDG base folder `variable` names, else under `underHome` in the home
// folder; empty when neither is set.
std::filesystem::path xdgFolder(const char* variable, const std::filesystem::path& underHome) {
    if (const char* xdg = std::getenv(variable); xdg != nullptr && *xdg != '\0') {
        return std::filesystem::path(xdg) / "munchdash";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / underHome / "munchdash";
    }
    return {};
}

}  // namespace

std::filesystem::path DataFolder::defaultPath() {
    std::filesystem::path folder = xdgFolder("XDG_DATA_HOME", std::filesystem::path(".local") / "share");
    return folder.empty() ? std::filesystem::current_path() / "munchdash-data" : folder;
}

std::filesystem::path DataFolder::cachePath() { return xdgFolder("XDG_CACHE_HOME", ".cache"); }

bool DataFolder::prepare(const std::filesystem::path& folder, std::string& error) {
    if (!preparePrivateFolder(folder, "data folder", error, FinalLink::Follow)) return false;
    // The kernel answers for this process as a write would be judged: permission bits, access
    // lists and read-only mounts alike (root passes the bits, and so it may write), without a file
    // made and deleted in the folder at every start.
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        error = fmt::format("data folder {} is not writable", folder.string());
        return false;
    }
    return true;
}

}  // namespace engine

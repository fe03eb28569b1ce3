/*
 * Tests the path in steps, from its folder to the write permission, and stops at the first failure
 * with its reason.
 */
#include "engine/platform/OutputFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace engine {

bool checkOutputFile(const std::filesystem::path& file, std::string& error) {
    // A bare name such as "out.txt" has no parent path and belongs to the current folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        error = fmt::format("folder {} does not exist", folder.string());
        return false;
    }
    if (std::filesystem::is_directory(file, ec)) {
        error = fmt::format("{} is a folder", file.string());
        return false;
    }
    // The kernel's answer covers read-only mounts as well as permissions.
    const bool replacing = std::filesystem::exists(file, ec);
    // An existing file must itself be writable; for a new one the folder is asked instead.
    if (::access(replacing ? file.c_str() : folder.c_str(), W_OK) != 0) {
        error = fmt::format("{} is not writable: {}", replacing ? file.string() : "folder " + folder.string(),
                            std::error_code(errno, std::generic_category()).message());
        return false;
    }
    return true;
}

}  // namespace engine

/*
 * Goes through the desktop's association files in order and stops at the first whose text names a
 * handler for the scheme. The paths are built from the environment again at each call, and nothing
 * is kept between calls. A file that is missing or cannot be read counts as naming none, and its
 * error is dropped.
 */
#include "engine/platform/SchemeHandlers.h"

#include "engine/platform/RegularFile.h"

#include <cstdlib>
#include <sstream>

namespace engine {
namespace {

// A variable set to an empty string counts as unset, as the XDG base directory rules ask.
std::string envOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, sep);) {
        // Empty items are dropped: "/a::/b" gives two folders, and no empty one that would turn
        // into a path at the root.
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

}  // namespace

std::vector<std::string> SchemeHandlers::associationFiles() {
    const std::string home = envOr("HOME", "");
    std::vector<std::string> files;
    files.push_back(envOr("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list");
    for (const std::string& dir : split(envOr("XDG_CONFIG_DIRS", "/etc/xdg"), ':')) files.push_back(dir + "/mimeapps.list");
    std::vector<std::string> dataDirs{envOr("XDG_DATA_HOME", home + "/.local/share")};
    for (const std::string& dir : split(envOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"), ':')) dataDirs.push_back(dir);
    for (const std::string& dir : dataDirs) {
        for (const char* name : {"mimeapps.list", "defaults.list", "mimeinfo.cache"})
            files.push_back(dir + "/applications/" + name);
    }
    return files;
}

bool SchemeHandlers::textNames(std::string_view text, std::string_view scheme) {
    // The closing '=' makes the match exact: a search for "http" passes over a line for "https".
    const std::string key = "x-scheme-handler/" + std::string(scheme) + "=";
    std::size_t at = 0;
    while ((at = text.find(key, at)) != std::string_view::npos) {
        const bool lineStart = at == 0 || text[at - 1] == '\n';
        const std::size_t valueStart = at + key.size();
        const std::size_t lineEnd = text.find('\n', valueStart);
        const std::string_view value = text.substr(
            valueStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - valueStart);
        // A value of only separators and blanks, as in "x-scheme-handler/http=;", names no
        // application, so the search goes on.
        if (lineStart && value.find_first_not_of("; \t\r") != std::string_view::npos) return true;
        at = valueStart;
    }
    return false;
}

bool SchemeHandlers::has(std::string_view scheme) {
    for (const std::string& file : associationFiles()) {
        std::string text;
        std::string error;
        if (readRegularFile(file, text, error) && textNames(text, scheme)) return true;
    }
    return false;
}

}  // namespace engine

#pragma once

#include <filesystem>
#include <string>

namespace engine {

// The application's persistent data folder: $XDG_DATA_HOME/munchdash, ~/.local/share/munchdash, or
// a folder given on the command line.
class DataFolder {
public:
    static std::filesystem::path defaultPath();
    // Where what can be made again is kept (compiled shaders): $XDG_CACHE_HOME/munchdash or
    // ~/.cache/munchdash; empty when neither can be named. Not the data folder: a run with a
    // fresh data folder still finds what earlier runs made.
    static std::filesystem::path cachePath();

    // Creates the folder if needed (private to the user, see PrivateFile.h) and checks that files
    // can be written in it.
    // On failure returns false and says why in `error`.
    static bool prepare(const std::filesystem::path& folder, std::string& error);
};

}  // namespace engine

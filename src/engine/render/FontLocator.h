#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FontLocator {
public:
    // The font file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty when none.
    static std::filesystem::path find(const std::string& pattern);
    // `usual` when it is a regular file, else what find() picks for `pattern`. Starting fontconfig
    // reads its whole configuration and cache, some ten milliseconds before the first frame, to
    // name a file that is where the system's package puts it on nearly every machine.
    static std::filesystem::path find(const std::filesystem::path& usual, const std::string& pattern);
};

}  // namespace engine

#pragma once

#include <filesystem>
#include <string>

namespace engine {

class FontLocator {
public:
    // The font file fontconfig picks for a pattern such as "DejaVu Sans:bold"; empty when none.
    static std::filesystem::path find(const std::string& pattern);
};

}  // namespace engine

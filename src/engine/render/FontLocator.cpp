#include "engine/render/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace engine {

std::filesystem::path FontLocator::find(const std::filesystem::path& usual, const std::string& pattern) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(usual, ec)) return usual;
    return find(pattern);
}

std::filesystem::path FontLocator::find(const std::string& pattern) {
    if (FcInit() == FcFalse) return {};
    std::filesystem::path found;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat == nullptr) return {};
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            found = reinterpret_cast<const char*>(file);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return found;
}

}  // namespace engine

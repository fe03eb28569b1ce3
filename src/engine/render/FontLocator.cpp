/*
 * Finds a font file, asking fontconfig only when the usual path is not a regular file. A library
 * that cannot load, a pattern that cannot be parsed and a search without a match all give an empty
 * path, and the reason for a failed load is dropped.
 */
#include "engine/render/FontLocator.h"

#include "engine/render/FontconfigLibrary.h"

#include <system_error>

namespace engine {

std::filesystem::path FontLocator::find(const std::filesystem::path& usual, const std::string& pattern) {
    // With an error code, a failed status check does not throw but falls through to the search.
    std::error_code ec;
    if (std::filesystem::is_regular_file(usual, ec)) return usual;
    return find(pattern);
}

std::filesystem::path FontLocator::find(const std::string& pattern) {
    std::string error;
    const FontconfigLibrary* fc = FontconfigLibrary::get(error);
    if (fc == nullptr || fc->init() == FcFalse) return {};
    std::filesystem::path found;
    FcPattern* pat = fc->nameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (pat == nullptr) return {};
    // Both substitutions must come before fontMatch, which relies on the rules and defaults they
    // add to the pattern.
    fc->configSubstitute(nullptr, pat, FcMatchPattern);
    fc->defaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc->fontMatch(nullptr, pat, &result);
    if (match != nullptr) {
        FcChar8* file = nullptr;
        if (fc->patternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
            // The string belongs to `match`, so it is copied before that pattern is destroyed.
            found = reinterpret_cast<const char*>(file);
        }
        fc->patternDestroy(match);
    }
    fc->patternDestroy(pat);
    return found;
}

}  // namespace engine

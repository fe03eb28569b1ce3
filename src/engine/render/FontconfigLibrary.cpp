/*
 * Fills a table of fontconfig calls through SharedLibrary, once for the run, and hands it out only
 * when every look-up succeeded.
 */
#include "engine/render/FontconfigLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

constexpr const char* kSoname = "libfontconfig.so.1";

}  // namespace

const FontconfigLibrary* FontconfigLibrary::get(std::string& error) {
    return SharedLibrary::table<FontconfigLibrary>(kSoname, error, [](void* handle, FontconfigLibrary& f, std::string& why) {
        const auto need = [&](const char* name, auto& out) { return SharedLibrary::resolve(handle, kSoname, name, out, why); };
        bool all = need("FcInit", f.init);
        // The look-up stands left of && so that it runs even after an earlier one failed; `why`
        // still keeps the first missing name.
        all = need("FcNameParse", f.nameParse) && all;
        all = need("FcConfigSubstitute", f.configSubstitute) && all;
        all = need("FcDefaultSubstitute", f.defaultSubstitute) && all;
        all = need("FcFontMatch", f.fontMatch) && all;
        all = need("FcPatternGetString", f.patternGetString) && all;
        all = need("FcPatternDestroy", f.patternDestroy) && all;
        return all;
    });
}

}  // namespace engine

/*
 * Fills a table of SDL_ttf entry points by looking each one up by name in the shared library, so
 * that text code calls through the table's pointers.
 */
#include "engine/render/TtfLibrary.h"

#include "engine/platform/SharedLibrary.h"

namespace engine {
namespace {

// SDL2_ttf's soname; the development link libSDL2_ttf.so is not on a player's machine.
constexpr const char* kSoname = "libSDL2_ttf-2.0.so.0";

}  // namespace

const TtfLibrary* TtfLibrary::get(std::string& error) {
    return SharedLibrary::table<TtfLibrary>(kSoname, error, [](void* handle, TtfLibrary& t, std::string& why) {
        const auto need = [&](const char* name, auto& out) { return SharedLibrary::resolve(handle, kSoname, name, out, why); };
        bool all = need("TTF_Init", t.init);
        // The look-up stands to the left of `&& all` so that short-circuiting cannot skip it: each
        // name is tried even after a miss, and one miss still makes the result false.
        all = need("TTF_Quit", t.quit) && all;
        all = need("TTF_OpenFont", t.openFont) && all;
        all = need("TTF_CloseFont", t.closeFont) && all;
        all = need("TTF_SetFontSize", t.setFontSize) && all;
        all = need("TTF_SetFontHinting", t.setFontHinting) && all;
        all = need("TTF_RenderUTF8_Blended", t.renderUtf8Blended) && all;
        all = need("TTF_FontLineSkip", t.fontLineSkip) && all;
        all = need("TTF_FontHeight", t.fontHeight) && all;
        return all;
    });
}

}  // namespace engine

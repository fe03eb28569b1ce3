#pragma once

#include <SDL_ttf.h>

#include <string>

namespace engine {

// SDL2_ttf, loaded when the first text is set rather than when the program starts. Linked, it and
// fontconfig brought ten libraries (FreeType, HarfBuzz, GLib and theirs) into every start, before
// main and into the scope every later symbol look-up searches, the GL driver's many included; now
// the session's thread loads them while the window opens. Only the calls the text cache makes are
// here, with SDL_ttf's own signatures; its errors are SDL's (TTF_GetError is SDL_GetError).
struct TtfLibrary {
    decltype(&TTF_Init) init = nullptr;
    decltype(&TTF_Quit) quit = nullptr;
    decltype(&TTF_OpenFont) openFont = nullptr;
    decltype(&TTF_CloseFont) closeFont = nullptr;
    decltype(&TTF_SetFontSize) setFontSize = nullptr;
    decltype(&TTF_SetFontHinting) setFontHinting = nullptr;
    decltype(&TTF_RenderUTF8_Blended) renderUtf8Blended = nullptr;
    decltype(&TTF_FontLineSkip) fontLineSkip = nullptr;
    decltype(&TTF_FontHeight) fontHeight = nullptr;

    // The library, loaded on the first call (from any thread) and kept for the rest of the run;
    // null when it cannot be loaded or lacks a call, with the reason in `error`.
    static const TtfLibrary* get(std::string& error);
};

}  // namespace engine

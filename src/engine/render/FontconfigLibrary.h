#pragma once

#include <fontconfig/fontconfig.h>

#include <string>

namespace engine {

// fontconfig, loaded the first time a font is looked up by name, for the same reason as SDL2_ttf
// (see TtfLibrary): only the calls FontLocator makes are here, with fontconfig's own signatures.
struct FontconfigLibrary {
    decltype(&FcInit) init = nullptr;
    decltype(&FcNameParse) nameParse = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;

    // The library, loaded on the first call (from any thread) and kept for the rest of the run;
    // null when it cannot be loaded or lacks a call, with the reason in `error`.
    static const FontconfigLibrary* get(std::string& error);
};

}  // namespace engine

#pragma once

#include "content/ModuleData.h"

#include <filesystem>
#include <string>
#include <vector>

// Reads the track modules from their data files. A file is checked whole before it is used: any
// fault is reported with the file and the field, and then nothing is loaded at all, so a bad file
// stops the game at start instead of half-building a level.
class ModuleLoader {
public:
    struct Result {
        std::vector<ModuleData> start;  // in level order
        std::vector<ModuleData> regular;
        std::vector<ModuleData> bonus;
    };

    // Loads start/, regular/ and bonus/ under `folder`; false with the reason in `error`.
    static bool loadAll(const std::filesystem::path& folder, Result& out, std::string& error);
    // Parses one module's text; `file` names it in messages. False with the reason in `error`.
    static bool parse(const std::string& text, const std::string& file, ModuleData::Kind kind, ModuleData& out,
                      std::string& error);
    // The folder the game's data ships in: MUNCHDASH_ASSETS when set, else <prefix>/share/munchdash
    // of an installed program, else the source tree's.
    static std::filesystem::path assetsFolder();
};

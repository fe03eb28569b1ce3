#pragma once

#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A frame the windowed program drew, as RGB rows.
struct Shot {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};

    const stbi_uc* at(int x, int y) const {
        return pixels.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

// Runs the windowed program under Xvfb with a fresh data folder for `extra` arguments and loads the
// frame it wrote. Returns false (after failing the test) when there is nothing to look at.
inline bool shoot(const std::vector<std::string>& extra, Shot& shot) {
    const std::filesystem::path program = programPath();
    if (!std::filesystem::exists(program)) {
        ADD_FAILURE() << "the munchdash program is missing: " << program;
        return false;
    }
    static XvfbDisplay display;
    if (!display.ready()) {
        ADD_FAILURE() << "no DISPLAY and Xvfb could not be started";
        return false;
    }
    TempDir dir;
    const std::filesystem::path file = dir.path() / "shot.png";
    std::vector<std::string> args{program.string(), "--data-dir", (dir.path() / "data").string(), "--screenshot", file.string(),
                                  "--log-level", "off"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(runProgram(args), 0);
    int channels = 0;
    shot.pixels.reset(stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3));
    EXPECT_NE(shot.pixels, nullptr) << stbi_failure_reason();
    return shot.pixels != nullptr;
}

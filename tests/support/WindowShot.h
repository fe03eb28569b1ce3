#pragma once

#include "support/TempDir.h"
#include "support/WindowProgram.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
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

// Runs the windowed program under Xvfb with a fresh data folder for `extra` arguments and `env`
// and loads the frame it wrote. Returns false (after failing the test) when there is nothing to
// look at.
inline bool shoot(const std::vector<std::string>& extra, Shot& shot,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "shot.png";
    std::vector<std::string> args{"--screenshot", file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!runWindowProgram(dir, args, env)) return false;
    int channels = 0;
    shot.pixels.reset(stbi_load(file.c_str(), &shot.width, &shot.height, &channels, 3));
    EXPECT_NE(shot.pixels, nullptr) << stbi_failure_reason();
    return shot.pixels != nullptr;
}

#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <array>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A frame the program drew, as RGB rows.
struct Shot {
    int width = 0;
    int height = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels{nullptr, stbi_image_free};

    const stbi_uc* at(int x, int y) const {
        return pixels.get() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
    // The primary action colour, (0.18, 0.80, 0.44): the start button and the track gauge.
    bool primaryGreen(int x, int y) const {
        const stbi_uc* p = at(x, y);
        return std::abs(p[0] - 46) <= 3 && std::abs(p[1] - 204) <= 3 && std::abs(p[2] - 112) <= 3;
    }
};

// Runs the program in a window under Xvfb for `extra` arguments and loads the frame it wrote.
// Returns false (after skipping or failing the test) when there is nothing to look at.
bool shoot(const std::vector<std::string>& extra, Shot& shot) {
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

TEST(WindowScreenshot, TheMenuIsDrawnWithItsStartButtonAtTheBottom) {
    Shot shot;
    if (!shoot({"--frames", "30"}, shot)) return;
    EXPECT_EQ(shot.width, 540);
    EXPECT_EQ(shot.height, 960);
    int startGreen = 0;
    int startGreenHigh = 0;
    std::set<int> colours;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const stbi_uc* p = shot.at(x, y);
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            if (shot.primaryGreen(x, y)) ++(y > shot.height * 3 / 4 ? startGreen : startGreenHigh);
        }
    }
    EXPECT_GT(colours.size(), 20U);
    EXPECT_GT(startGreen, 20000);
    EXPECT_LT(startGreenHigh, startGreen / 10);
}

TEST(WindowScreenshot, TheRunShowsTheTrackGaugeAtTheTopInsteadOfTheMenu) {
    Shot shot;
    // The bot taps start at once and runs; two seconds in, the HUD is up and the gauge has moved.
    if (!shoot({"--frames", "120", "--autoplay"}, shot)) return;
    int greenTop = 0;
    int greenBottom = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (shot.primaryGreen(x, y)) ++(y < shot.height / 4 ? greenTop : greenBottom);
        }
    }
    EXPECT_GT(greenTop, 50);       // the filled part of the track gauge
    EXPECT_LT(greenBottom, 2000);  // no start button any more
}

// Each reward screen opened directly shows its card and what is on it: the chests' wood, the
// gift box's red, the seeded bonus gift (the purple wizard hat), the shop's slots, the switches.
TEST(WindowScreenshot, EachRewardScreenOpensDirectlyWithItsCard) {
    struct Case {
        const char* screen;
        std::array<int, 3> colour;
        int atLeast;
    };
    const Case cases[] = {{"chest", {158, 92, 41}, 20000},   {"surprise", {237, 61, 77}, 6000},
                          {"bonus-gift", {122, 66, 209}, 2500}, {"shop", {235, 230, 255}, 10000},
                          {"settings", {46, 204, 112}, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Shot shot;
        if (!shoot({"--screen", c.screen, "--frames", "1"}, shot)) return;
        int card = 0;
        int mark = 0;
        const auto near = [](const stbi_uc* p, std::array<int, 3> rgb) {
            return std::abs(p[0] - rgb[0]) <= 4 && std::abs(p[1] - rgb[1]) <= 4 && std::abs(p[2] - rgb[2]) <= 4;
        };
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                card += near(shot.at(x, y), {255, 247, 230}) ? 1 : 0;
                mark += near(shot.at(x, y), c.colour) ? 1 : 0;
            }
        }
        EXPECT_GT(card, 40000);
        EXPECT_GT(mark, c.atLeast);
    }
}

}  // namespace

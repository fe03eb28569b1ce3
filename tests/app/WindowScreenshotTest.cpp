#include "support/WindowShot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <set>

namespace {

// The primary action colour, (0.18, 0.80, 0.44): the start button and the track gauge.
bool primaryGreen(const Shot& shot, int x, int y) {
    const stbi_uc* p = shot.at(x, y);
    return std::abs(p[0] - 46) <= 3 && std::abs(p[1] - 204) <= 3 && std::abs(p[2] - 112) <= 3;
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
            if (primaryGreen(shot, x, y)) ++(y > shot.height * 3 / 4 ? startGreen : startGreenHigh);
        }
    }
    EXPECT_GT(colours.size(), 20U);
    EXPECT_GT(startGreen, 20000);
    EXPECT_LT(startGreenHigh, startGreen / 10);
}

// The context comes from EGL where it can: without an EGL driver the window opens through GLX,
// and the frame is the same, pixel for pixel.
TEST(WindowScreenshot, WithoutAnEglDriverTheMenuIsDrawnTheSameThroughGlx) {
    Shot egl;
    Shot glx;
    if (!shoot({"--frames", "1"}, egl)) return;
    if (!shoot({"--frames", "1"}, glx, {{"__EGL_VENDOR_LIBRARY_FILENAMES", "/nonexistent/egl_vendor.json"}})) return;
    ASSERT_EQ(glx.width, egl.width);
    ASSERT_EQ(glx.height, egl.height);
    const auto bytes = static_cast<std::size_t>(egl.width) * static_cast<std::size_t>(egl.height) * 3;
    EXPECT_TRUE(std::equal(egl.pixels.get(), egl.pixels.get() + bytes, glx.pixels.get()));
}

TEST(WindowScreenshot, TheRunShowsTheTrackGaugeAtTheTopInsteadOfTheMenu) {
    Shot shot;
    // The bot taps start at once and runs; two seconds in, the HUD is up and the gauge has moved.
    if (!shoot({"--frames", "120", "--autoplay"}, shot)) return;
    int greenTop = 0;
    int greenBottom = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (primaryGreen(shot, x, y)) ++(y < shot.height / 4 ? greenTop : greenBottom);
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
    const Case cases[] = {{"chest", {158, 92, 41}, 20000},
                          {"surprise", {237, 61, 77}, 6000},
                          {"bonus-gift", {122, 66, 209}, 2500},
                          {"shop", {235, 230, 255}, 10000},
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

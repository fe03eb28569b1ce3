#include "app/AdInspectorOverlay.h"
#include "app/WindowedLoop.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>

namespace {

// Pixels of the inspector's title bar and of its "loaded" green in a frame.
struct Counts {
    int title = 0;
    int loaded = 0;
};

// The frame drawn after `ticks`, with `f4Presses` presses of F4 pushed into the window's queue
// before its first frame.
Counts frameAfterPresses(int f4Presses, int ticks) {
    static XvfbDisplay display;
    Counts counts;
    if (!display.ready()) {
        ADD_FAILURE() << "no DISPLAY and Xvfb could not be started";
        return counts;
    }
    TempDir dir;
    std::string error;
    WindowedLoop::Failure failure = WindowedLoop::Failure::None;
    auto loop = WindowedLoop::open({.dataDir = dir.path() / "data", .simulatedClock = true},
                                   {.size = {540, 960}, .hidden = true, .vsync = false}, error, failure);
    if (loop == nullptr) {
        ADD_FAILURE() << error;
        return counts;
    }
    for (int i = 0; i < f4Presses; ++i) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = SDLK_F4;
        e.common.timestamp = SDL_GetTicks();
        EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    const std::filesystem::path shot = dir.path() / "shot.png";
    EXPECT_EQ(loop->run({.limits = {.frames = static_cast<std::uint64_t>(ticks)}, .screenshot = shot}), 0);
    int w = 0;
    int h = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
    if (pixels == nullptr) {
        ADD_FAILURE() << stbi_failure_reason();
        return counts;
    }
    const auto near = [](const stbi_uc* p, glm::vec4 c) {
        for (int k = 0; k < 3; ++k) {
            if (std::abs(p[k] - static_cast<int>(std::lround(c[k] * 255.0F))) > 3) return false;
        }
        return true;
    };
    const glm::vec4 loaded = AdInspectorOverlay::stateColour("loaded");
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i) {
        const stbi_uc* p = pixels.get() + i * 3;
        counts.title += near(p, AdInspectorOverlay::kTitleColour) ? 1 : 0;
        counts.loaded += near(p, loaded) ? 1 : 0;
    }
    return counts;
}

// F4 in the window shows the ad inspector over the game: its title bar across the top and, two
// seconds in, the network that has loaded its ads in the state's green. F4 again hides it.
TEST(WindowInspector, F4ShowsTheAdInspectorAndF4AgainHidesIt) {
    const Counts none = frameAfterPresses(0, 120);
    const Counts shown = frameAfterPresses(1, 120);
    const Counts hidden = frameAfterPresses(2, 120);
    EXPECT_GT(shown.title, 5000);
    EXPECT_GT(shown.loaded, 100);
    EXPECT_LT(none.title, 50);
    EXPECT_LT(hidden.title, 50);
}

}  // namespace

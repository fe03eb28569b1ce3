#include "engine/render/XvfbDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// The program is built next to the tests: <build>/src/app/munchdash beside <build>/tests/test_app.
std::filesystem::path programPath() {
    return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "src" / "app" / "munchdash";
}

int runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowScreenshot, TheMenuIsDrawnWithItsStartButtonAtTheBottom) {
    const std::filesystem::path program = programPath();
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "build the munchdash target first: " << program;
    XvfbDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    TempDir dir;
    const std::filesystem::path shot = dir.path() / "menu.png";
    ASSERT_EQ(runProgram({program.string(), "--data-dir", (dir.path() / "data").string(), "--frames", "30",
                          "--screenshot", shot.string(), "--log-level", "off"}),
              0);

    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    EXPECT_EQ(w, 540);
    EXPECT_EQ(h, 960);
    int startGreen = 0;
    int startGreenHigh = 0;
    std::set<int> colours;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p =
                pixels.get() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
            // The primary action colour, (0.18, 0.80, 0.44).
            if (std::abs(p[0] - 46) <= 3 && std::abs(p[1] - 204) <= 3 && std::abs(p[2] - 112) <= 3) {
                ++(y > h * 3 / 4 ? startGreen : startGreenHigh);
            }
        }
    }
    EXPECT_GT(colours.size(), 20U);
    EXPECT_GT(startGreen, 20000);
    EXPECT_LT(startGreenHigh, startGreen / 10);
}

TEST(WindowScreenshot, TheRunShowsTheTrackGaugeAtTheTopInsteadOfTheMenu) {
    const std::filesystem::path program = programPath();
    if (!std::filesystem::exists(program)) GTEST_SKIP() << "build the munchdash target first: " << program;
    XvfbDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    TempDir dir;
    const std::filesystem::path shot = dir.path() / "run.png";
    // The bot taps start at once and runs; two seconds in, the HUD is up and the gauge has moved.
    ASSERT_EQ(runProgram({program.string(), "--data-dir", (dir.path() / "data").string(), "--frames", "120", "--autoplay",
                          "--screenshot", shot.string(), "--log-level", "off"}),
              0);
    int w = 0;
    int h = 0;
    int channels = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> pixels(stbi_load(shot.c_str(), &w, &h, &channels, 3), stbi_image_free);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    int greenTop = 0;
    int greenBottom = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p =
                pixels.get() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 3;
            if (std::abs(p[0] - 46) <= 3 && std::abs(p[1] - 204) <= 3 && std::abs(p[2] - 112) <= 3) {
                ++(y < h / 4 ? greenTop : greenBottom);
            }
        }
    }
    EXPECT_GT(greenTop, 50);         // the filled part of the track gauge
    EXPECT_LT(greenBottom, 2000);    // no start button any more
}

}  // namespace

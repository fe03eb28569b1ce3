#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

// The window plays in real time: a level is some twenty seconds of it. Past the bound the run
// is stopped and the test fails, rather than waiting for ctest's.
constexpr int kSecondsAtMost = 90;

// The flags that end and sum up a headless run do the same in the window.
TEST(WindowRun, TheBotStopsAfterItsLevelsAndTheRunIsReported) {
    static XvfbDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    TempDir dir;
    const CommandOutput run = runCommand(
        fmt::format("SDL_AUDIODRIVER=dummy timeout {} '{}' --autoplay --levels 1 --seed 2 --report json --data-dir '{}' "
                    "--log-level off 2>/dev/null",
                    kSecondsAtMost, programPath().string(), (dir.path() / "data").string()));
    ASSERT_EQ(run.status, 0) << run.out;
    const auto report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << run.out;
    EXPECT_EQ(report["runs"], 1) << run.out;
    EXPECT_GT(report["frames"].get<int>(), 0);
    EXPECT_GT(report["simulated_seconds"].get<double>(), 0.0);
    EXPECT_GT(report["wall_seconds"].get<double>(), 0.0);
    EXPECT_TRUE(report.contains("bot_us")) << run.out;
    EXPECT_TRUE(report.contains("coins_earned")) << run.out;

    const CommandOutput counted = runCommand(
        fmt::format("timeout {} '{}' --frames 5 --report json --data-dir '{}' --log-level off 2>/dev/null", kSecondsAtMost,
                    programPath().string(), (dir.path() / "data").string()));
    ASSERT_EQ(counted.status, 0) << counted.out;
    const auto frames = nlohmann::json::parse(counted.out, nullptr, false);
    ASSERT_TRUE(frames.is_object()) << counted.out;
    EXPECT_EQ(frames["frames"], 5);
    EXPECT_FALSE(frames.contains("bot_us"));
}

// SDL falls back on drawing into memory when no display answers; the game must not play on
// there unseen, and says why on one line instead.
TEST(WindowRun, WithoutADisplayItSaysSoAndQuits) {
    TempDir dir;
    // A runtime folder of its own, as a desktop session has: Wayland's probe says nothing then.
    const CommandOutput run = runCommand(
        fmt::format("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR='{}' timeout {} '{}' --frames 1 "
                    "--data-dir '{}' 2>&1 >/dev/null",
                    dir.path().string(), kSecondsAtMost, programPath().string(), (dir.path() / "data").string()));
    EXPECT_EQ(run.status, 1) << run.out;
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;
    EXPECT_EQ(run.out.rfind("munchdash: no display", 0), 0U) << run.out;
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "data"));
}

}  // namespace

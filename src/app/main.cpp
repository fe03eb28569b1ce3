#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/WindowedLoop.h"
#include "engine/platform/DataFolder.h"

#include <fmt/format.h>

#include <cstdio>
#include <optional>
#include <vector>

#ifndef MUNCHDASH_VERSION
#define MUNCHDASH_VERSION "0.0.0"
#endif

namespace {

// Two minutes of play: far longer than any track takes.
constexpr std::uint64_t kTicksPerLevelAtMost = 120 * 60;

}  // namespace

int main(int argc, char** argv) {
    CommandLine cmd;
    std::string error;
    if (!CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), cmd, error)) {
        fmt::print(stderr, "munchdash: {}\n", error);
        return 2;
    }
    if (cmd.help) {
        fmt::print("{}", CommandLine::usage());
        return 0;
    }
    if (cmd.version) {
        fmt::print("munchdash {}\n", MUNCHDASH_VERSION);
        return 0;
    }
    GameSession::Options options;
    options.dataDir = cmd.dataDir.value_or(engine::DataFolder::defaultPath());
    options.seed = cmd.seed;
    // A player hears the game; a screenshot run is a machine's and stays silent.
    options.sound = !cmd.headless && !cmd.screenshot;
    options.simulatedClock = cmd.headless;
    options.configFile = cmd.config;
    options.consoleLogLevel = cmd.consoleLogLevel;
    auto session = GameSession::start(options, error);
    if (!session) {
        fmt::print(stderr, "munchdash: {}\n", error);
        return 1;
    }
    if (!cmd.headless) {
        std::optional<std::uint64_t> frames = cmd.frames;
        if (cmd.screenshot && !frames) frames = 60;
        return WindowedLoop::run(*session, {.frames = frames, .screenshot = cmd.screenshot, .autoplay = cmd.autoplay});
    }
    const CoinLedger coins;
    std::optional<AutoplayBot> bot;
    if (cmd.autoplay) bot.emplace(session->runtime());
    HeadlessRunner::Options run;
    // A run of levels ends when they are played; the frame count only guards against a stuck bot.
    run.frames = cmd.frames.value_or(cmd.levels ? *cmd.levels * kTicksPerLevelAtMost : 600);
    run.levels = cmd.levels;
    const HeadlessRunner::Result result = HeadlessRunner::run(*session, run, bot ? &*bot : nullptr);
    if (cmd.reportJson) fmt::print("{}\n", HeadlessRunner::report(result, bot ? &*bot : nullptr, &coins).dump(2));
    return 0;
}

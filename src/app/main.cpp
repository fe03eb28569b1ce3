#include "app/AdLedger.h"
#include "app/AutoplayBot.h"
#include "app/BotSkill.h"
#include "app/CoinLedger.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/LevelReport.h"
#include "app/RunMeter.h"
#include "app/ScreenOpener.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Log.h"
#include "engine/platform/OutputFile.h"
#include "engine/time/FrameClock.h"
#include "save/ProgressReset.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#ifndef MUNCHDASH_VERSION
#define MUNCHDASH_VERSION "0.0.0"
#endif

namespace {

// A fault is reported on one line whatever it quotes: a flag's value, a path or a key may hold a
// line break that would otherwise start a line of its own.
void printError(std::string_view message) { fmt::print(stderr, "munchdash: {}\n", engine::escapeControls(message)); }

void openScreen(GameSession& session, std::string_view screen) {
    session.runtime().tick();
    ScreenOpener::open(screen, [&session] { session.tick(); });
}

}  // namespace

// Built twice: munchdash with the window and the sound card, and munchdash-headless without,
// which loads none of their libraries and so starts and quits in a fraction of the time.
#if MUNCHDASH_WINDOW
#include "app/WindowedLoop.h"
#include "engine/audio/SdlSoundDevice.h"

#include <SDL_messagebox.h>

namespace {

// The desktop's error dialog shows each line as it is, however wide: broken at spaces, a
// reason naming a long path still fits a small screen.
std::string inDialogLines(std::string text) {
    constexpr std::size_t kWidth = 60;
    std::size_t lineStart = 0;
    for (std::size_t space = text.find(' '); space != std::string::npos; space = text.find(' ', space + 1)) {
        const std::size_t next = std::min(text.find(' ', space + 1), text.size());
        if (next - lineStart > kWidth) {
            text[space] = '\n';
            lineStart = space + 1;
        }
    }
    return text;
}

}  // namespace
#endif

int main(int argc, char** argv) {
    CommandLine cmd;
    std::string error;
    if (!CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), cmd, error)) {
        printError(error);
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
#if !MUNCHDASH_WINDOW
    if (!cmd.headless) {
        fmt::print(stderr, "munchdash-headless: has no window; run it with --headless, or run munchdash\n");
        return 2;
    }
#endif
    // Found out now rather than after the frames have been played.
    if (cmd.screenshot && !engine::checkOutputFile(*cmd.screenshot, error)) {
        printError("screenshot: " + error);
        return 1;
    }
    BotSkill skill;
    if (cmd.autoplay && !BotSkill::forRun(cmd.botSkill, cmd.config ? &*cmd.config : nullptr, skill, error)) {
        printError(error);
        return 1;
    }
    GameSession::Options options;
    options.dataDir = cmd.dataDir.value_or(engine::DataFolder::defaultPath());
    if (cmd.reset) {
        fmt::print(stderr, "munchdash: --reset: clearing the progress, the event-log queue and the caches in {}\n",
                   engine::escapeControls(options.dataDir.string()));
        if (!ProgressReset::clear(options.dataDir, error)) {
            printError("--reset: " + error);
            return 1;
        }
    }
    options.seed = cmd.seed;
#if MUNCHDASH_WINDOW
    // A player hears the game; a screenshot run is a machine's and stays silent.
    engine::SdlSoundDevice* sound = nullptr;
    if (!cmd.headless && !cmd.screenshot) {
        options.soundDevice = [&sound]() -> std::unique_ptr<engine::SoundDevice> {
            auto device = std::make_unique<engine::SdlSoundDevice>(engine::SdlSoundDevice::Opening::Deferred);
            sound = device.get();
            return device;
        };
    }
#endif
    // A screen opened directly is played on to the moment worth looking at in ticks, not in
    // seconds of waiting: its clock follows the ticks, in the window too.
    options.simulatedClock = cmd.headless || cmd.screen.has_value();
    // A window draws the game from its first frame, and a screen opened directly is looked at at
    // once; a headless run has nothing to show before it ticks.
    options.gameAtFirstTick = cmd.headless && !cmd.screen;
    options.configFile = cmd.config;
    options.consoleLogLevel = cmd.consoleLogLevel;
    // The window's loop owns its session; a headless run holds its own.
#if MUNCHDASH_WINDOW
    std::unique_ptr<WindowedLoop> loop;
#endif
    std::unique_ptr<GameSession> headless;
    GameSession* session = nullptr;
#if MUNCHDASH_WINDOW
    if (!cmd.headless) {
        WindowedLoop::Failure failure = WindowedLoop::Failure::None;
        // Uncapped, the swap must not wait for the display either.
        loop = WindowedLoop::open(options, {.vsync = cmd.maxFps != 0U}, error, failure);
        if (!loop) {
            printError(error);
            // A player who started the game from the desktop never sees standard error. A
            // screenshot run is a machine's and must not stop at a dialog.
            if (failure == WindowedLoop::Failure::Session && !cmd.screenshot) {
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Munch Dash cannot start",
                                         inDialogLines(engine::escapeControls(error)).c_str(), nullptr);
            }
            return 1;
        }
        session = &loop->session();
    }
#endif
    if (session == nullptr) {
        headless = GameSession::start(options, error);
        if (!headless) {
            printError(error);
            return 1;
        }
        session = headless.get();
    }
    if (cmd.screen) openScreen(*session, *cmd.screen);
    const CoinLedger coins;
    const AdLedger ads;
    LevelReport levels(coins, ads);
    std::optional<AutoplayBot> bot;
    if (cmd.autoplay) bot.emplace(session->runtime(), session->seed(), skill);
    if (bot && cmd.reportLevels) {
        bot->onLevelPlayed([&levels](const AutoplayBot::LevelRecord& level) { fmt::print("{}\n", levels.record(level).dump()); });
    }
    RunMeter::Result result;
#if MUNCHDASH_WINDOW
    if (loop) {
        std::optional<std::uint64_t> frames = cmd.frameLimit();
        if (cmd.screenshot && !frames) frames = 60;
        const int status = loop->run({.limits = {.frames = frames, .levels = cmd.levels},
                                      .screenshot = cmd.screenshot,
                                      .bot = bot ? &*bot : nullptr,
                                      .sound = sound,
                                      .maxFps = cmd.maxFps ? std::optional<int>(static_cast<int>(*cmd.maxFps)) : std::nullopt,
                                      .inspector = cmd.screen && ScreenOpener::showsAdInspector(*cmd.screen)},
                                     &result);
        if (status != 0) return status;
    }
#endif
    if (headless) {
        result = HeadlessRunner::run(*session, {.frames = cmd.headlessFrames(), .levels = cmd.levels}, bot ? &*bot : nullptr);
        if (!result.error.empty()) {
            printError(result.error);
            return 1;
        }
    }
    if (cmd.reportJson) fmt::print("{}\n", HeadlessRunner::report(result, bot ? &*bot : nullptr, &coins).dump(2));
    // Progress the run made that never reached the disk is lost to the player: the log has named
    // it, and a headless run's status tells whoever ran it (the window's banner told the player).
    const bool lostWrites = session->close() > 0;
    return lostWrites && headless ? 1 : 0;
}

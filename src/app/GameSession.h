#pragma once

#include "content/ModuleLoader.h"
#include "engine/Runtime.h"
#include "engine/audio/SoundDevice.h"
#include "engine/platform/Log.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// One run of the game: the data folder, its log and settings store, the runtime and the main
// scene, set up in that order. Windowed and headless runs share it.
class GameSession {
public:
    struct Options {
        std::filesystem::path dataDir;
        std::uint64_t seed = 1;
        engine::LogLevel consoleLogLevel = engine::LogLevel::Warning;
        // Makes the sound card's device, when the program has one; without it the run stays silent
        // and never touches the card, as headless runs do.
        std::function<std::unique_ptr<engine::SoundDevice>()> soundDevice{};
        // Wall-clock time follows the ticks instead of the real clock: a headless run plays a
        // minute of game in a fraction of a second, and ads, pacing and timers must see a minute.
        bool simulatedClock = false;
        // Read after the data folder's munchdash.json.
        std::optional<std::filesystem::path> configFile{};
        // Reads the track modules and builds the screens, player and level just before the first
        // tick instead of at start: a run that quits untouched never makes them, and a bad module
        // file stops the run there (see buildGame). The service objects are built at start either
        // way, so the launch is counted and logged the same.
        bool gameAtFirstTick = false;
    };

    // Returns null with a one-line reason when the data folder, the store or the game's data files
    // cannot be used (the track modules only when the game is built at start).
    static std::unique_ptr<GameSession> start(const Options& options, std::string& error);
    // Closes the session if close() has not.
    ~GameSession();

    // Ends the run: requests in flight get a moment to land, the scene ends, and the store makes a
    // last try for the values it kept and closes, then the log. Returns how many values the run
    // lost: set, but still not in the store's file when it closed (the log names them). A value
    // kept for a while and stored later is not lost. Nothing may tick the session afterwards.
    std::size_t close();

    engine::Runtime& runtime() { return runtime_; }
    // The run's seed: the game's random source and the bot both start from it.
    std::uint64_t seed() const { return seed_; }
    // One tick of play at the fixed step; a simulated clock first moves on by the tick's length of
    // real time. Does nothing, and logs why, in a session whose game could not be built.
    void tick();
    // Builds what waits for the first tick, if anything does; false with the one-line reason when
    // a track module file is bad, and then nothing is built. A caller that looks at the game before
    // ticking, or that must hear of a bad file, calls it first.
    bool buildGame(std::string& error);
    // Starts the game over on a cleared data folder (ProgressReset): the scene ends, its services
    // with it, so nothing holds the store or the event-log queue while their files go; then the
    // store opens anew and the services and the game are built again, as at start. Between ticks
    // only. False with the reason when the files could not all go or the store cannot open again;
    // the game then plays on with what is left.
    bool resetProgress(std::string& error);

private:
    GameSession() = default;
    void advanceClock(double seconds);
    static bool loadModules(ModuleLoader::Result& modules, std::string& error);

    engine::Runtime runtime_;
    ModuleLoader::Result modules_;
    bool modulesRead_ = false;
    bool synthesizeSounds_ = false;
    bool gameBuilt_ = false;
    bool closed_ = false;
    engine::ManualWallClock* simulatedClock_ = nullptr;
    std::uint64_t seed_ = 0;
    std::filesystem::path dataDir_;
    double clockCarryMs_ = 0.0;
};

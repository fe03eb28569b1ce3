#pragma once

#include "engine/time/TickHistogram.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class AutoplayBot;
class GameSession;

// Plays a run's ticks one at a time, for the headless runner as fast as it can and for the window
// between its frames, and measures them: the game's tick, and apart from it the bot's look before
// each tick. It also tells when the run has played what it was asked to.
class RunMeter {
public:
    struct Limits {
        // Ticks to run; with `levels` the most to run before giving up on the rest. Unset: no end
        // of the meter's own (the window's player closes it).
        std::optional<std::uint64_t> frames{};
        // With a bot: stop once it has played this many levels.
        std::optional<std::uint64_t> levels{};
    };

    struct Result {
        std::uint64_t frames = 0;
        double simulatedSeconds = 0.0;
        // From the first tick to the result.
        double wallSeconds = 0.0;
        double tickMeanMicros = 0.0;
        // Read from a histogram: within engine::TickHistogram::kRelativeError of the exact figure.
        double tickP50Micros = 0.0;
        double tickP99Micros = 0.0;
        double tickMaxMicros = 0.0;
        // The bot's look before each tick, timed apart from the game's tick; all zero without a bot.
        double botMeanMicros = 0.0;
        double botP99Micros = 0.0;
        double botMaxMicros = 0.0;
        // Frames the window drew meanwhile; zero headless.
        std::uint64_t framesDrawn = 0;
        // Why no tick ran: the game could not be built (a bad track module file). Empty otherwise.
        std::string error;
    };

    // `bot` may be null; both outlive the meter.
    RunMeter(GameSession& session, const Limits& limits, AutoplayBot* bot);

    bool finished() const;
    // The bot's look, then one tick of the game; returns the game's tick alone, in seconds.
    double tick();
    Result result() const;

private:
    using Clock = std::chrono::steady_clock;

    GameSession& session_;
    Limits limits_;
    AutoplayBot* bot_;
    // A run may be told to last a very long time: its cost figures take the same memory whatever its length.
    engine::TickHistogram costs_;
    engine::TickHistogram botCosts_;
    std::uint64_t ticks_ = 0;
    Clock::time_point start_{};
};

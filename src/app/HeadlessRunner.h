#pragma once

#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

class GameSession;

// Runs the game's ticks as fast as the machine allows, without window or sound, and measures them:
// the game's tick, and apart from it the bot's look before each tick.
class HeadlessRunner {
public:
    struct Result {
        std::uint64_t frames = 0;
        double simulatedSeconds = 0.0;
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
        // Why no tick ran: the game could not be built (a bad track module file). Empty otherwise.
        std::string error;
    };

    struct Options {
        // Ticks to run; with `levels` the most to run before giving up on the rest.
        std::uint64_t frames = 600;
        // With a bot: stop once it has played this many levels.
        std::optional<std::uint64_t> levels{};
    };

    static Result run(GameSession& session, const Options& options, AutoplayBot* bot = nullptr);
    // The run's summary, with the player's stored progress after it and what the bot did.
    static nlohmann::ordered_json report(const Result& result, const AutoplayBot* bot = nullptr,
                                         const CoinLedger* coins = nullptr);
};

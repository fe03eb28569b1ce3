#pragma once

#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"
#include "app/RunMeter.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

class GameSession;

// Runs the game's ticks as fast as the machine allows, without window or sound, and measures them
// (see RunMeter).
class HeadlessRunner {
public:
    using Result = RunMeter::Result;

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

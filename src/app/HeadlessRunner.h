#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

class GameSession;

// Runs the game's ticks as fast as the machine allows, without window or sound, and measures them.
class HeadlessRunner {
public:
    struct Result {
        std::uint64_t frames = 0;
        double simulatedSeconds = 0.0;
        double wallSeconds = 0.0;
        double tickMeanMicros = 0.0;
        double tickP50Micros = 0.0;
        double tickP99Micros = 0.0;
        double tickMaxMicros = 0.0;
    };

    static Result run(GameSession& session, std::uint64_t frames);
    // The run's summary, with the player's stored progress after it.
    static nlohmann::ordered_json report(const Result& result);
};

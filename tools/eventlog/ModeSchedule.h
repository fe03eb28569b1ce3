#pragma once

#include "EventLogServer.h"

#include <cstdint>
#include <random>

// What the event-log program does from one spell to the next: keep the mode it was started in,
// or, when told to flap, pick a failure (or going away) at random every about `flapSeconds`
// until `quietAfterSeconds`, and accept everything after that.
class ModeSchedule {
public:
    struct Settings {
        EventLogServer::Mode mode = EventLogServer::Mode::Accept;
        double flapSeconds = 0.0;        // 0: never flap
        double quietAfterSeconds = 0.0;  // 0: flap for ever
        std::uint64_t seed = 1;
    };

    struct Spell {
        bool away = false;  // not listening at all; `mode` is then left as it was
        EventLogServer::Mode mode = EventLogServer::Mode::Accept;
        double seconds = 0.0;
        bool announced = false;  // a change a person watching the program is told of
    };

    explicit ModeSchedule(const Settings& settings);

    // The spell that starts `elapsedSeconds` after the program started.
    Spell next(double elapsedSeconds);

private:
    // How often a steady server looks again whether it was told to quit.
    static constexpr double kSteadySeconds = 0.2;

    Settings settings_;
    std::mt19937_64 random_;
};

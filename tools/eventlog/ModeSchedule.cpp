#include "ModeSchedule.h"

ModeSchedule::ModeSchedule(const Settings& settings) : settings_(settings), random_(settings.seed) {}

ModeSchedule::Spell ModeSchedule::next(double elapsedSeconds) {
    if (settings_.flapSeconds <= 0.0) return {.mode = settings_.mode, .seconds = kSteadySeconds};
    if (settings_.quietAfterSeconds > 0.0 && elapsedSeconds >= settings_.quietAfterSeconds) {
        return {.mode = EventLogServer::Mode::Accept, .seconds = kSteadySeconds};
    }
    const double span = std::uniform_real_distribution<double>(settings_.flapSeconds * 0.5, settings_.flapSeconds * 1.5)(random_);
    const int pick = std::uniform_int_distribution<int>(0, 5)(random_);
    if (pick == 5) return {.away = true, .seconds = span, .announced = true};
    static constexpr EventLogServer::Mode kModes[] = {EventLogServer::Mode::Accept, EventLogServer::Mode::Refuse,
                                                      EventLogServer::Mode::Garbage, EventLogServer::Mode::Slow,
                                                      EventLogServer::Mode::Drop};
    return {.mode = kModes[pick], .seconds = span, .announced = true};
}

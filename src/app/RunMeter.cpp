/*
 * Counts and times ticks, keeping the bot's cost and the game's in separate histograms from which
 * the result is read.
 */
#include "app/RunMeter.h"

#include "app/AutoplayBot.h"
#include "app/GameSession.h"

RunMeter::RunMeter(GameSession& session, const Limits& limits, AutoplayBot* bot)
    : session_(session), limits_(limits), bot_(bot) {}

bool RunMeter::finished() const {
    // Either limit ends the run, and a frame limit of 0 ends it before the first tick; the level
    // limit is ignored without a bot.
    if (limits_.frames && ticks_ >= *limits_.frames) return true;
    return bot_ != nullptr && limits_.levels && static_cast<std::uint64_t>(bot_->levelsPlayed()) >= *limits_.levels;
}

double RunMeter::tick() {
    auto before = Clock::now();
    // The clock starts at the first tick: what was built before it (the game, the window) is not the run's.
    if (ticks_ == 0) start_ = before;
    if (bot_ != nullptr) {
        bot_->beforeTick();
        const auto looked = Clock::now();
        botCosts_.add(std::chrono::duration<double, std::micro>(looked - before).count());
        // Moves the starting point past the bot's look, so the tick's cost leaves it out.
        before = looked;
    }
    session_.tick();
    const double seconds = std::chrono::duration<double>(Clock::now() - before).count();
    costs_.add(seconds * 1e6);
    ++ticks_;
    return seconds;
}

RunMeter::Result RunMeter::result() const {
    Result r;
    // Before the first tick the start time is unset, so the elapsed time is given as zero.
    r.wallSeconds = ticks_ == 0 ? 0.0 : std::chrono::duration<double>(Clock::now() - start_).count();
    r.frames = ticks_;
    r.simulatedSeconds = session_.runtime().clock().time();
    r.tickMeanMicros = costs_.mean();
    r.tickP50Micros = costs_.quantile(0.50);
    r.tickP99Micros = costs_.quantile(0.99);
    r.tickMaxMicros = costs_.max();
    r.botMeanMicros = botCosts_.mean();
    r.botP99Micros = botCosts_.quantile(0.99);
    r.botMaxMicros = botCosts_.max();
    return r;
}

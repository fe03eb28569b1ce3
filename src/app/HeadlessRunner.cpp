#include "app/HeadlessRunner.h"

#include "app/GameSession.h"
#include "core/GameManager.h"
#include "save/GameRes.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

double percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    const auto index = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

const char* stateName(GameStates s) {
    switch (s) {
        case GameStates::Menu: return "Menu";
        case GameStates::Ingame: return "Ingame";
        case GameStates::Battle: return "Battle";
        case GameStates::Endgame: return "Endgame";
    }
    return "Menu";
}

}  // namespace

HeadlessRunner::Result HeadlessRunner::run(GameSession& session, const Options& options, AutoplayBot* bot) {
    const std::uint64_t frames = options.frames;
    using Clock = std::chrono::steady_clock;
    engine::Runtime& rt = session.runtime();
    std::vector<double> costs;
    costs.reserve(frames);
    const auto start = Clock::now();
    std::uint64_t i = 0;
    for (; i < frames; ++i) {
        if (bot != nullptr && options.levels && static_cast<std::uint64_t>(bot->levelsPlayed()) >= *options.levels) break;
        const auto before = Clock::now();
        if (bot != nullptr) bot->beforeTick();
        session.advanceClock(engine::FrameClock::kTickSeconds);
        rt.tick();
        costs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    }
    Result r;
    r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    r.frames = i;
    r.simulatedSeconds = rt.clock().time();
    if (!costs.empty()) {
        r.tickMeanMicros = std::accumulate(costs.begin(), costs.end(), 0.0) / static_cast<double>(costs.size());
        std::sort(costs.begin(), costs.end());
        r.tickP50Micros = percentile(costs, 0.50);
        r.tickP99Micros = percentile(costs, 0.99);
        r.tickMaxMicros = costs.back();
    }
    return r;
}

nlohmann::ordered_json HeadlessRunner::report(const Result& r, const AutoplayBot* bot, const CoinLedger* coins) {
    nlohmann::ordered_json j;
    j["frames"] = r.frames;
    j["simulated_seconds"] = r.simulatedSeconds;
    j["wall_seconds"] = r.wallSeconds;
    j["tick_us"] = {{"mean", r.tickMeanMicros}, {"p50", r.tickP50Micros}, {"p99", r.tickP99Micros}, {"max", r.tickMaxMicros}};
    const GameManager* game = GameManager::Instance();
    j["state"] = stateName(game != nullptr ? game->gameStates : GameStates::Menu);
    j["level"] = static_cast<int>(GameRes::Level);
    j["gold"] = static_cast<int>(GameRes::Gold);
    if (bot != nullptr) {
        const AutoplayBot::Stats& s = bot->stats();
        j["runs"] = s.runs;
        j["reached_arena"] = s.reachedArena;
        j["deaths"] = s.deaths;
        j["food_eaten"] = s.foodEaten;
        j["keys_collected"] = s.keys;
        j["gifts_collected"] = s.gifts;
        j["distance"] = s.distance;
        j["battles_won"] = s.battlesWon;
        j["battles_lost"] = s.battlesLost;
        j["bonus_levels"] = s.bonusLevels;
        j["ads_shown"] = s.adsSeen;
        j["rewarded_closed_early"] = s.rewardedClosedEarly;
    }
    if (coins != nullptr) {
        nlohmann::ordered_json earned = nlohmann::ordered_json::object();
        for (const auto& [reason, amount] : coins->earned()) earned[reason.empty() ? "unnamed" : reason] = amount;
        j["coins_earned"] = earned;
    }
    return j;
}

#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "core/GameManager.h"
#include "player/PlayerManager.h"
#include "player/PlayerMovement.h"
#include "save/GameRes.h"

#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <chrono>
#include <filesystem>
#include <random>
#include <string>

namespace {

std::filesystem::path freshFolder() {
    return std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
}

// A session on a fresh data folder with the stored level set, so the first build is that level.
std::unique_ptr<GameSession> sessionAt(int level, const std::filesystem::path& dir) {
    std::string error;
    {
        auto probe = GameSession::start({.dataDir = dir, .simulatedClock = true}, error);
        if (!probe) return nullptr;
        GameRes::Level = level;
    }
    return GameSession::start({.dataDir = dir, .simulatedClock = true}, error);
}

// One tick of a level of five regular modules (level 40 and up) while the bot runs it, and the
// heap allocations a tick makes once the run is under way.
void BM_LevelTick(benchmark::State& state) {
    const auto dir = freshFolder();
    {
        auto session = sessionAt(40, dir);
        if (!session) {
            state.SkipWithError("no session");
            return;
        }
        engine::Runtime& rt = session->runtime();
        AutoplayBot bot(rt, session->seed());
        for (int i = 0; i < 180; ++i) {  // into the run, past the first allocations of the level
            bot.beforeTick();
            session->advanceClock(engine::FrameClock::kTickSeconds);
            rt.tick();
        }
        long ticks = 0;
        long allocations = 0;
        {
            const allocation_counter::Scope counter;
            for (auto _ : state) {
                bot.beforeTick();
                session->advanceClock(engine::FrameClock::kTickSeconds);
                rt.tick();
                ++ticks;
            }
            allocations = counter.allocations();
        }
        state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
        state.counters["components"] = static_cast<double>(rt.scene().componentCount());
        state.counters["colliders"] = static_cast<double>(rt.physics().colliderCount());
        const GameManager* game = GameManager::Instance();
        state.counters["still_running"] = game != nullptr && game->gameStates == GameStates::Ingame ? 1.0 : 0.0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelTick)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// The movement step alone, with a drag being paid out: it must allocate nothing.
void BM_MovementStep(benchmark::State& state) {
    const auto dir = freshFolder();
    {
        auto session = sessionAt(40, dir);
        engine::Runtime& rt = session->runtime();
        for (int i = 0; i < 5; ++i) rt.tick();
        GameManager::Instance()->gameStates = GameStates::Ingame;
        PlayerMovement* move = PlayerManager::Instance()->gameObject().getComponent<PlayerMovement>();
        float x = 500.0F;
        move->Step({true, false, true, x}, engine::FrameClock::kTickSeconds);
        long steps = 0;
        long allocations = 0;
        {
            const allocation_counter::Scope counter;
            for (auto _ : state) {
                x += (steps % 120 < 60) ? 3.0F : -3.0F;  // sway left and right
                move->Step({false, false, true, x}, engine::FrameClock::kTickSeconds);
                ++steps;
            }
            allocations = counter.allocations();
        }
        state.counters["allocations_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MovementStep)->Unit(benchmark::kNanosecond);

// Headless autoplay: simulated seconds of play per wall-clock second over twenty runs.
void BM_AutoplaySpeed(benchmark::State& state) {
    const auto dir = freshFolder();
    for (auto _ : state) {
        std::string error;
        auto session = GameSession::start({.dataDir = dir, .simulatedClock = true}, error);
        engine::Runtime& rt = session->runtime();
        AutoplayBot bot(rt, session->seed());
        const auto start = std::chrono::steady_clock::now();
        while (bot.levelsPlayed() < 20 && rt.clock().frameCount() < 20U * 7200U) {
            bot.beforeTick();
            session->advanceClock(engine::FrameClock::kTickSeconds);
            rt.tick();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["simulated_per_wall_second"] = rt.clock().time() / wall;
        state.counters["levels"] = bot.levelsPlayed();
        state.counters["reached_arena"] = bot.stats().reachedArena;
        state.counters["deaths"] = bot.stats().deaths;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(1);

// How the bot fares in the battles of the first levels, over twenty seeds from a fresh install:
// a decent player wins most of them.
void BM_BotEarlyBattles(benchmark::State& state) {
    constexpr int kSeeds = 20;
    constexpr int kRunsAtMost = 30;
    for (auto _ : state) {
        int won = 0;
        int lost = 0;
        for (int seed = 1; seed <= kSeeds; ++seed) {
            const auto dir = freshFolder();
            {
                std::string error;
                auto session = GameSession::start({.dataDir = dir, .seed = static_cast<std::uint64_t>(seed), .simulatedClock = true}, error);
                if (!session) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                engine::Runtime& rt = session->runtime();
                AutoplayBot bot(rt, session->seed());
                while (GameRes::Level <= AutoplayBot::kEarlyLevels && bot.levelsPlayed() < kRunsAtMost &&
                       rt.clock().frameCount() < static_cast<std::uint64_t>(kRunsAtMost) * 7200U) {
                    bot.beforeTick();
                    session->advanceClock(engine::FrameClock::kTickSeconds);
                    rt.tick();
                }
                won += bot.stats().earlyBattlesWon;
                lost += bot.stats().earlyBattlesLost;
            }
            std::filesystem::remove_all(dir);
        }
        state.counters["seeds"] = kSeeds;
        state.counters["battles_won"] = won;
        state.counters["battles_lost"] = lost;
        state.counters["win_rate"] = won + lost > 0 ? static_cast<double>(won) / static_cast<double>(won + lost) : 0.0;
    }
}
BENCHMARK(BM_BotEarlyBattles)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

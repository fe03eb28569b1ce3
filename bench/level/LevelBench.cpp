#include "app/AutoplayBot.h"
#include "app/GameSession.h"
#include "core/GameManager.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/TickHistogram.h"
#include "player/PlayerManager.h"
#include "player/PlayerMovement.h"
#include "save/GameRes.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "support/AllocationCounter.h"
#include "support/ProgramPath.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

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

// CPU time of the calling thread in seconds: on a machine shared with other work, a figure that
// waiting for a core does not inflate, reported beside the wall-clock one.
double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool playing() {
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->gameStates == GameStates::Ingame;
}

// One tick of a level of five regular modules (level 40 and up) while the bot runs it: the game's
// tick alone (the bot's look before it is timed apart), its mean and p99, and the heap allocations
// (every malloc) a tick makes once the run is under way.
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
        const auto step = [&] {
            bot.beforeTick();
            session->tick();
        };
        // Through one whole level, whose first ticks fill the pools and free lists, then into the
        // run of the next (five modules again).
        for (int run = 0; run < 2; ++run) {
            for (int i = 0; i < 7200 && playing(); ++i) step();
            for (int i = 0; i < 7200 && !playing(); ++i) step();
        }
        for (int i = 0; i < 60; ++i) step();
        using Clock = std::chrono::steady_clock;
        engine::TickHistogram game;
        engine::TickHistogram gameCpu;
        engine::TickHistogram botCost;
        long ticks = 0;
        long allocations = 0;
        bool stayedInRun = true;
        {
            const allocation_counter::Scope counter;
            for (auto _ : state) {
                const auto before = Clock::now();
                bot.beforeTick();
                const auto looked = Clock::now();
                const double cpuBefore = threadCpuSeconds();
                session->tick();
                gameCpu.add((threadCpuSeconds() - cpuBefore) * 1e6);
                const auto after = Clock::now();
                const double tickMicros = std::chrono::duration<double, std::micro>(after - looked).count();
                game.add(tickMicros);
                botCost.add(std::chrono::duration<double, std::micro>(looked - before).count());
                state.SetIterationTime(tickMicros / 1e6);
                stayedInRun = stayedInRun && playing();
                ++ticks;
            }
            allocations = counter.allocations();
        }
        state.counters["allocations_per_tick"] = static_cast<double>(allocations) / static_cast<double>(ticks);
        state.counters["tick_mean_us"] = game.mean();
        state.counters["tick_p99_us"] = game.quantile(0.99);
        state.counters["tick_cpu_mean_us"] = gameCpu.mean();
        state.counters["tick_cpu_p99_us"] = gameCpu.quantile(0.99);
        state.counters["bot_mean_us"] = botCost.mean();
        state.counters["components"] = static_cast<double>(rt.scene().componentCount());
        state.counters["colliders"] = static_cast<double>(rt.physics().colliderCount());
        state.counters["stayed_in_run"] = stayedInRun ? 1.0 : 0.0;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelTick)->Unit(benchmark::kMicrosecond)->Iterations(360)->UseManualTime();

// A tick of the level while the settings store writes and folds its log, against the same ticks
// with the store quiet: nothing on the main thread may wait for the disk, so the busy p99 stays
// within twice the quiet one. The argument is the writes made in every ten ticks, on the main
// thread within the tick as the game makes them. Play makes under one a second; 1 is a hundred a
// second, a fold every two seconds or so, which the disk folds behind. 20, two a tick, folds more
// than once in a hundred ticks, where p99 would see a fold made on the tick; at that pace a fold
// never ends before the next write, and a write waits for one whenever the log reaches its bound.
// Ticks are paced a millisecond apart, so that each phase lasts seconds of the store's work rather
// than the milliseconds unpaced ticks would take.
void BM_LevelTickWhileStoreWrites(benchmark::State& state) {
    constexpr int kTicksPerPhase = 4000;
    static constexpr const char* kKeys[] = {"bench.coins", "bench.keys", "bench.progress"};
    const auto writesPerTenTicks = static_cast<int>(state.range(0));
    const auto dir = freshFolder();
    {
        auto session = sessionAt(40, dir);
        if (!session) {
            state.SkipWithError("no session");
            return;
        }
        engine::Runtime& rt = session->runtime();
        engine::SettingsStore* store = rt.store();
        AutoplayBot bot(rt, session->seed());
        using Clock = std::chrono::steady_clock;
        int writes = 0;
        const auto phase = [&](engine::TickHistogram& ticks, int perTenTicks) {
            auto next = Clock::now();
            for (int i = 0; i < kTicksPerPhase; ++i) {
                next += std::chrono::milliseconds(1);
                // Spun rather than slept: a tick after a sleep starts on cold caches, at several
                // times its cost, which would hide what the store adds.
                while (Clock::now() < next) {
                }
                bot.beforeTick();
                const auto before = Clock::now();
                // Spread evenly: the writes of tick i are those that fall due by its end.
                const int due = (i + 1) * perTenTicks / 10 - i * perTenTicks / 10;
                for (int w = 0; w < due; ++w) {
                    ++writes;
                    store->setInt(kKeys[writes % 3], writes);
                }
                session->tick();
                ticks.add(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
            }
        };
        for (int i = 0; i < 600; ++i) {
            bot.beforeTick();
            session->tick();
        }
        for (auto _ : state) {
            engine::TickHistogram quiet;
            engine::TickHistogram busy;
            phase(quiet, 0);
            phase(busy, writesPerTenTicks);
            state.counters["quiet_p99_us"] = quiet.quantile(0.99);
            state.counters["busy_p99_us"] = busy.quantile(0.99);
            state.counters["busy_over_quiet_p99"] = busy.quantile(0.99) / quiet.quantile(0.99);
            state.counters["quiet_max_us"] = quiet.max();
            state.counters["busy_max_us"] = busy.max();
            state.counters["writes"] = writes;
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LevelTickWhileStoreWrites)->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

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

// Headless autoplay: simulated seconds of play per wall-clock second over a hundred levels; the
// tick cost of the first and the last ten levels played (the later levels are longer, of four and
// five modules rather than three) and the scene's components after ten and after all levels, which
// must not pile up as levels are played.
void BM_AutoplaySpeed(benchmark::State& state) {
    constexpr int kLevels = 100;
    const auto dir = freshFolder();
    for (auto _ : state) {
        std::string error;
        auto session = GameSession::start({.dataDir = dir, .simulatedClock = true}, error);
        if (!session) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine::Runtime& rt = session->runtime();
        AutoplayBot bot(rt, session->seed());
        using Clock = std::chrono::steady_clock;
        engine::TickHistogram early;
        engine::TickHistogram late;
        std::size_t componentsAfter10 = 0;
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        while (bot.levelsPlayed() < kLevels && rt.clock().frameCount() < static_cast<std::uint64_t>(kLevels) * 7200U) {
            bot.beforeTick();
            const auto before = Clock::now();
            session->tick();
            const double micros = std::chrono::duration<double, std::micro>(Clock::now() - before).count();
            if (bot.levelsPlayed() < 10) early.add(micros);
            if (bot.levelsPlayed() == 10 && componentsAfter10 == 0) componentsAfter10 = rt.scene().componentCount();
            if (bot.levelsPlayed() >= kLevels - 10) late.add(micros);
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        state.counters["simulated_per_wall_second"] = rt.clock().time() / wall;
        state.counters["simulated_per_cpu_second"] = rt.clock().time() / (threadCpuSeconds() - cpuStart);
        state.counters["levels"] = bot.levelsPlayed();
        state.counters["tick_mean_us_levels_1_10"] = early.mean();
        state.counters["tick_mean_us_last_10"] = late.mean();
        state.counters["components_after_10_levels"] = static_cast<double>(componentsAfter10);
        state.counters["components_at_the_end"] = static_cast<double>(rt.scene().componentCount());
        state.counters["reached_arena"] = bot.stats().reachedArena;
        state.counters["deaths"] = bot.stats().deaths;
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutoplaySpeed)->Unit(benchmark::kMillisecond)->Iterations(1);

// Runs the headless program (the build without window and sound card) with `arguments` on a fresh data folder, or on
// `dataDir` when given, and waits for it; its peak resident memory in MiB, or a negative figure when it could not run.
double runProgram(const std::string& arguments, double* wallSeconds = nullptr, const std::filesystem::path* dataDir = nullptr,
                  double* cpuSeconds = nullptr) {
    const auto dir = dataDir != nullptr ? *dataDir : freshFolder();
    const std::string command = fmt::format("{} --headless --data-dir {} {} > /dev/null 2>&1", headlessProgramPath().string(),
                                            dir.string(), arguments);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    const bool waited = child > 0 && wait4(child, &status, 0, &usage) == child;
    if (wallSeconds != nullptr) *wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpuSeconds != nullptr) {
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        *cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    if (dataDir == nullptr) std::filesystem::remove_all(dir);
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Peak resident memory of the headless program playing the argument's number of levels: a
// figure that must not grow with the length of the run.
void BM_HeadlessPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double mib = runProgram(fmt::format("--autoplay --levels {} --seed 1", state.range(0)));
        if (mib < 0) {
            state.SkipWithError("the program failed");
            return;
        }
        state.counters["peak_rss_mib"] = mib;
    }
}
BENCHMARK(BM_HeadlessPeakMemory)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Start to quit of the headless program with no tick to run: the median of a few runs, through a
// shell (about a millisecond of its own). The first start makes the data folder and the settings
// file; a player's usual start finds them. Its processor time (the shell's included) is told
// apart, since on a busy machine the wall clock mostly measures the wait for a core.
void BM_HeadlessStartQuit(benchmark::State& state) {
    constexpr int kRuns = 11;
    const auto kept = freshFolder();
    runProgram("--frames 0", nullptr, &kept);  // the kept folder's first start
    for (auto _ : state) {
        std::vector<double> first;
        std::vector<double> again;
        std::vector<double> againCpu;
        for (int i = 0; i < kRuns; ++i) {
            double firstSeconds = 0.0;
            double againSeconds = 0.0;
            double cpuSeconds = 0.0;
            if (runProgram("--frames 0", &firstSeconds) < 0 || runProgram("--frames 0", &againSeconds, &kept, &cpuSeconds) < 0) {
                state.SkipWithError("the program failed");
                return;
            }
            first.push_back(firstSeconds * 1000.0);
            again.push_back(againSeconds * 1000.0);
            againCpu.push_back(cpuSeconds * 1000.0);
        }
        const auto median = [](std::vector<double>& v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        state.counters["start_quit_ms_median"] = median(again);
        state.counters["start_quit_cpu_ms_median"] = median(againCpu);
        state.counters["first_start_quit_ms_median"] = median(first);
    }
    std::filesystem::remove_all(kept);
}
BENCHMARK(BM_HeadlessStartQuit)->Unit(benchmark::kMillisecond)->Iterations(1);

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
                auto session = GameSession::start(
                    {.dataDir = dir, .seed = static_cast<std::uint64_t>(seed), .simulatedClock = true}, error);
                if (!session) {
                    state.SkipWithError(error.c_str());
                    return;
                }
                engine::Runtime& rt = session->runtime();
                AutoplayBot bot(rt, session->seed());
                while (GameRes::Level <= AutoplayBot::kEarlyLevels && bot.levelsPlayed() < kRunsAtMost &&
                       rt.clock().frameCount() < static_cast<std::uint64_t>(kRunsAtMost) * 7200U) {
                    bot.beforeTick();
                    session->tick();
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

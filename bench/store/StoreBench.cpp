#include "engine/platform/Log.h"
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

fs::path freshFolder(std::string_view name) {
    static int counter = 0;
    const fs::path dir = fs::temp_directory_path() / fmt::format("bench-store-{}-{}-{}", ::getpid(), name, counter++);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::unique_ptr<SettingsStore> openIn(const fs::path& dir) {
    std::string error;
    auto store = SettingsStore::open(dir / "settings.sqlite", error);
    if (store == nullptr) {
        fmt::print(stderr, "cannot open bench store: {}\n", error);
        std::abort();
    }
    // A store holding a realistic handful of preferences, so lookups walk a real index.
    for (int i = 0; i < 50; ++i) store->setInt(fmt::format("pref.{}", i), i);
    store->setInt("volume", 80);
    store->setString("language", "en-GB");
    return store;
}

// Times each call on its own so the tail shows: the mean hides the occasional WAL checkpoint, which
// is what p99 is there to catch. Reported in microseconds; `pause` is left between calls, untimed.
template <class Op>
void timeEach(benchmark::State& state, Op&& op, std::chrono::microseconds pause = {}) {
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        op();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (pause.count() > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(pause);
            state.ResumeTiming();
        }
    }
    if (micros.empty()) return;
    const auto percentile = [&](double p) {
        auto at = micros.begin() + static_cast<std::ptrdiff_t>(p * static_cast<double>(micros.size() - 1));
        std::nth_element(micros.begin(), at, micros.end());
        return *at;
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
}

void BM_GetInt(benchmark::State& state) {
    const fs::path dir = freshFolder("getInt");
    {
        auto store = openIn(dir);
        timeEach(state, [&] { benchmark::DoNotOptimize(store->getInt("volume", 0)); });
    }
    fs::remove_all(dir);
}

void BM_GetString(benchmark::State& state) {
    const fs::path dir = freshFolder("getString");
    {
        auto store = openIn(dir);
        timeEach(state, [&] { benchmark::DoNotOptimize(store->getString("language", "")); });
    }
    fs::remove_all(dir);
}

void BM_SetInt(benchmark::State& state) {
    const fs::path dir = freshFolder("setInt");
    {
        auto store = openIn(dir);
        int value = 0;
        // Alternating values so every call really changes the row.
        timeEach(state, [&] { benchmark::DoNotOptimize(store->setInt("volume", (value ^= 1) + 40)); });
    }
    fs::remove_all(dir);
}

void BM_SetString(benchmark::State& state) {
    const fs::path dir = freshFolder("setString");
    {
        auto store = openIn(dir);
        bool flip = false;
        timeEach(state, [&] {
            flip = !flip;
            benchmark::DoNotOptimize(store->setString("language", flip ? "fr-FR" : "en-GB"));
        });
    }
    fs::remove_all(dir);
}

// Writes a quarter millisecond apart: far more often than play writes, yet far enough apart for
// the log's folds, some 250 writes apart, to finish between them: what a write costs the thread
// that makes it while the log is folded.
void BM_SetIntPaced(benchmark::State& state) {
    const fs::path dir = freshFolder("setIntPaced");
    {
        auto store = openIn(dir);
        int value = 0;
        timeEach(
            state, [&] { benchmark::DoNotOptimize(store->setInt("volume", (value ^= 1) + 40)); }, std::chrono::microseconds(250));
    }
    fs::remove_all(dir);
}

// Another program holds the write lock all along: what a tick pays for each write it makes then.
void BM_SetIntWhileLocked(benchmark::State& state) {
    const fs::path dir = freshFolder("setIntLocked");
    {
        auto store = openIn(dir);
        sqlite3* other = nullptr;
        if (sqlite3_open((dir / "settings.sqlite").c_str(), &other) != SQLITE_OK ||
            sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
            fmt::print(stderr, "cannot lock bench store: {}\n", sqlite3_errmsg(other));
            std::abort();
        }
        // Each of these writes logs that it was kept; a screenful per run would bury the figures.
        engine::Log::setConsoleLevel(engine::LogLevel::Off);
        int value = 0;
        timeEach(state, [&] { benchmark::DoNotOptimize(store->setInt("volume", ++value)); });
        engine::Log::setConsoleLevel(engine::LogLevel::Warning);
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
    fs::remove_all(dir);
}

BENCHMARK(BM_GetInt);
BENCHMARK(BM_GetString);
BENCHMARK(BM_SetInt);
BENCHMARK(BM_SetString);
BENCHMARK(BM_SetIntPaced)->Iterations(20000);
BENCHMARK(BM_SetIntWhileLocked);

}  // namespace

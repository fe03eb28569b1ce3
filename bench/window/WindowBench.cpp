#include "support/XvfbDisplay.h"

#include "app/AutoplayBot.h"
#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/RunMeter.h"
#include "app/WindowedLoop.h"
#include "engine/audio/SdlSoundDevice.h"
#include "engine/platform/DataFolder.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

// The window under Xvfb with Mesa's software renderer, at the default 540x960. The start and the
// memory are measured in fresh processes (this program run again), as a player starts the game:
// loading the libraries and the GL driver is part of the start, and memory one run touched must
// not count for the next; so are the frames of the menu and of play, drawn as fast as they can be.
// What the window's own loop costs at its frame cap and draws without one is measured here.
namespace {

constexpr const char* kChildVariable = "MUNCHDASH_WINDOW_BENCH_CHILD";
constexpr const char* kDirVariable = "MUNCHDASH_WINDOW_BENCH_DIR";
constexpr int kStartRuns = 21;
constexpr int kMenuFrames = 60;
// Frames timed after the first few (whose shaders are still being made), from the moment the bot
// has left the menu and the track is in view when it plays.
constexpr int kPlayWarmupFrames = 240;
constexpr int kPlayTimedFrames = 1800;

XvfbDisplay& display() {
    static XvfbDisplay d;
    return d;
}

std::filesystem::path freshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "munchdash-bench-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

std::int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What the windowed program does before its first frame: the session with a deferred sound
// device started beside the window and the renderer; the card's opening started once the first
// frame is shown.
struct Windowed {
    std::unique_ptr<WindowedLoop> loop;
    engine::SdlSoundDevice* sound = nullptr;
    std::string error;

    bool start(const std::filesystem::path& dataDir, bool withSound, bool vsync = false) {
        GameSession::Options options{.dataDir = dataDir};
        if (withSound) {
            options.soundDevice = [this]() -> std::unique_ptr<engine::SoundDevice> {
                auto device = std::make_unique<engine::SdlSoundDevice>(engine::SdlSoundDevice::Opening::Deferred);
                sound = device.get();
                return device;
            };
        }
        WindowedLoop::Failure failure = WindowedLoop::Failure::None;
        loop = WindowedLoop::open(options, {.vsync = vsync}, error, failure);
        return loop != nullptr;
    }
    void draw() {
        if (sound != nullptr) sound->poll();
        const glm::ivec2 px = loop->window().drawableSize();
        loop->session().runtime().canvas().setWindowSize(px.x, px.y);
        loop->renderer().drawFrame(loop->session().runtime().scene(), px);
        loop->window().swap();
        if (sound != nullptr) sound->startOpening();
    }
    void frame() {
        loop->session().runtime().tick();
        draw();
    }
    ~Windowed() {
        if (sound != nullptr) sound->finishOpening();
        loop.reset();
    }
};

// In the child: prints the clock once the first frame is on screen, and the processor time the
// process had taken by then (every thread's), which other work on a shared machine delays less.
int firstFrameChild(const std::filesystem::path& dir) {
    Windowed w;
    if (!w.start(dir, true)) {
        std::fprintf(stderr, "%s\n", w.error.c_str());
        return 1;
    }
    w.draw();
    glFinish();
    const std::int64_t at = monotonicNs();
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::printf("%lld %lld\n", static_cast<long long>(at),
                static_cast<long long>(cpu.tv_sec) * 1000000000 + static_cast<long long>(cpu.tv_nsec));
    std::fflush(stdout);
    return 0;
}

// In the child: the bot plays one whole level (the track, the battle or the bonus jump at its end,
// and the reward screens until it is counted), a tick per drawn frame, as `--autoplay --levels 1`
// stops; prints the peak memory in the menu and at the end, and the levels the bot played.
int playingChild(const std::filesystem::path& dir) {
    Windowed w;
    if (!w.start(dir, true)) {
        std::fprintf(stderr, "%s\n", w.error.c_str());
        return 1;
    }
    AutoplayBot bot(w.loop->session().runtime(), w.loop->session().seed());
    RunMeter meter(w.loop->session(), {.frames = CommandLine::kTicksPerLevelAtMost, .levels = 1}, &bot);
    long menu = 0;
    for (int i = 1; !meter.finished(); ++i) {
        meter.tick();
        w.draw();
        if (i == kMenuFrames) menu = peakKilobytes();
    }
    glFinish();
    std::printf("%ld %ld %d\n", menu, peakKilobytes(), bot.levelsPlayed());
    std::fflush(stdout);
    return bot.levelsPlayed() >= 1 ? 0 : 1;
}

// In the child: the bot plays (or, without it, the menu waits for a tap), a tick per drawn frame,
// as fast as frames can be drawn; prints the frames timed, their wall-clock nanoseconds and the
// processor time every thread of the process took meanwhile (the driver's rasterizer threads
// count).
int frameChild(const std::filesystem::path& dir, bool playing) {
    Windowed w;
    if (!w.start(dir, false)) {
        std::fprintf(stderr, "%s\n", w.error.c_str());
        return 1;
    }
    std::optional<AutoplayBot> bot;
    if (playing) bot.emplace(w.loop->session().runtime(), w.loop->session().seed());
    const auto frame = [&] {
        if (bot) bot->beforeTick();
        w.frame();
    };
    for (int i = 0; i < kPlayWarmupFrames; ++i) frame();
    glFinish();
    const auto processNs = [] {
        timespec cpu{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        return static_cast<std::int64_t>(cpu.tv_sec) * 1000000000 + cpu.tv_nsec;
    };
    const std::int64_t wallStart = monotonicNs();
    const std::int64_t cpuStart = processNs();
    for (int i = 0; i < kPlayTimedFrames; ++i) frame();
    glFinish();
    std::printf("%d %lld %lld\n", kPlayTimedFrames, static_cast<long long>(monotonicNs() - wallStart),
                static_cast<long long>(processNs() - cpuStart));
    std::fflush(stdout);
    return 0;
}

// Runs this program again as a child of `kind`; the last line it printed, or empty when it failed.
// `dummySound` puts SDL's dummy driver in place of the card, so the mixer opens (and its memory
// counts) on a machine without one; without it SDL looks for the card as it does for a player.
// `driverCache`, when given, is the folder the GL driver keeps its compiled shaders in.
std::string runChild(const char* kind, std::int64_t& spawnedAtNs, bool dummySound,
                     const std::filesystem::path& driverCache = {}) {
    const std::filesystem::path dir = freshDataDir();
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    env.push_back(std::string(kChildVariable) + "=" + kind);
    env.push_back(std::string(kDirVariable) + "=" + dir.string());
    if (dummySound) env.emplace_back("SDL_AUDIODRIVER=dummy");
    if (!driverCache.empty()) env.push_back("MESA_SHADER_CACHE_DIR=" + driverCache.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::canonical("/proc/self/exe").string();
    char* argv[] = {self.data(), nullptr};

    int fds[2];
    if (pipe(fds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    spawnedAtNs = monotonicNs();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string out;
    if (spawned == 0) {
        char buffer[256];
        ssize_t n = 0;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
    }
    close(fds[0]);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const std::size_t lineStart = out.rfind('\n');
    return lineStart == std::string::npos ? out : out.substr(lineStart + 1);
}

// Nearest rank: of 21 runs, the p95 is the 20th fastest.
double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::max(1.0, std::ceil(p * static_cast<double>(values.size()))));
    return values[std::min(rank, values.size()) - 1];
}

// The first frame of `kStartRuns` fresh starts; with `firstLaunch` each is the first on the
// machine: the shader programs an earlier start kept are deleted, and the GL driver's own cache of
// compiled shaders is a new, empty folder.
void startToFirstFrame(benchmark::State& state, bool firstLaunch) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    const std::filesystem::path cache = engine::DataFolder::cachePath();
    if (firstLaunch && cache.empty()) {
        state.SkipWithError("no cache folder to empty");
        return;
    }
    std::vector<double> ms;
    std::vector<double> cpuMs;
    for (auto _ : state) {
        ms.clear();
        cpuMs.clear();
        for (int run = 0; run < kStartRuns; ++run) {
            std::filesystem::path driverCache;
            if (firstLaunch) {
                std::error_code ec;
                std::filesystem::remove_all(cache / "munchdash" / "programs", ec);
                driverCache = freshDataDir();
            }
            std::int64_t spawnedAt = 0;
            const std::string out = runChild("first-frame", spawnedAt, false, driverCache);
            if (!driverCache.empty()) {
                std::error_code ec;
                std::filesystem::remove_all(driverCache, ec);
            }
            if (out.empty()) {
                state.SkipWithError("the child run failed");
                return;
            }
            std::istringstream line(out);
            long long at = 0;
            long long cpuNs = 0;
            if (!(line >> at >> cpuNs)) {
                state.SkipWithError("the child printed no clock");
                return;
            }
            ms.push_back(static_cast<double>(at - spawnedAt) / 1e6);
            cpuMs.push_back(static_cast<double>(cpuNs) / 1e6);
        }
        state.SetIterationTime(percentile(ms, 0.5) / 1000.0);
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["max_ms"] = percentile(ms, 1.0);
    state.counters["cpu_median_ms"] = percentile(cpuMs, 0.5);
}

void BM_StartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, false); }
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ColdStartToFirstFrame(benchmark::State& state) { startToFirstFrame(state, true); }
BENCHMARK(BM_ColdStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PeakMemoryWhilePlaying(benchmark::State& state) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    long menu = 0;
    long playing = 0;
    int levels = 0;
    for (auto _ : state) {
        std::int64_t spawnedAt = 0;
        std::istringstream out(runChild("playing", spawnedAt, true));
        if (!(out >> menu >> playing >> levels)) {
            state.SkipWithError("the child run failed");
            return;
        }
    }
    state.counters["menu_peak_rss_MiB"] = static_cast<double>(menu) / 1024.0;
    state.counters["playing_peak_rss_MiB"] = static_cast<double>(playing) / 1024.0;
    state.counters["levels_played"] = levels;
}
BENCHMARK(BM_PeakMemoryWhilePlaying)->Unit(benchmark::kSecond)->Iterations(1);

// A frame drawn in a fresh process, as fast as it can be: of play while the bot plays, or of the
// menu while nobody taps.
void frameCost(benchmark::State& state, const char* kind) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    int frames = 0;
    long long wallNs = 0;
    long long cpuNs = 0;
    for (auto _ : state) {
        std::int64_t spawnedAt = 0;
        std::istringstream out(runChild(kind, spawnedAt, false));
        if (!(out >> frames >> wallNs >> cpuNs) || frames <= 0) {
            state.SkipWithError("the child run failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(wallNs) / 1e9 / frames);
    }
    state.counters["fps"] = static_cast<double>(frames) / (static_cast<double>(wallNs) / 1e9);
    state.counters["cpu_ms_per_frame"] = static_cast<double>(cpuNs) / 1e6 / frames;
}

void BM_PlayFrame(benchmark::State& state) { frameCost(state, "play-frame"); }
BENCHMARK(BM_PlayFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_MenuFrame(benchmark::State& state) { frameCost(state, "menu-frame"); }
BENCHMARK(BM_MenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The window's own loop, as a player runs it: the processor time it takes for each second of the
// clock (every thread's: the GL driver draws on several) in the menu and while the bot plays, at
// the default cap (the display's rate, where the swap does not wait for it on Xvfb), and the frames
// a second the loop draws uncapped (--max-fps 0, vsync off) while the bot plays.
void BM_WindowLoop(benchmark::State& state) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    const bool playing = state.range(0) != 0;
    const bool uncapped = state.range(1) != 0;
    constexpr std::uint64_t kTicks = 300;  // five seconds of the game's clock
    const std::filesystem::path dir = freshDataDir();
    for (auto _ : state) {
        Windowed w;
        if (!w.start(dir, false, !uncapped)) {
            state.SkipWithError(w.error.c_str());
            return;
        }
        std::optional<AutoplayBot> bot;
        if (playing) bot.emplace(w.loop->session().runtime(), w.loop->session().seed());
        RunMeter::Result result;
        const double cpuBefore = processorSeconds();
        const std::int64_t wallBefore = monotonicNs();
        WindowedLoop::Options options{.limits = {.frames = kTicks}, .bot = bot ? &*bot : nullptr};
        if (uncapped) options.maxFps = 0;
        w.loop->run(options, &result);
        const double wall = static_cast<double>(monotonicNs() - wallBefore) * 1e-9;
        state.SetIterationTime(wall);
        state.counters["cores"] = (processorSeconds() - cpuBefore) / wall;
        state.counters["fps"] = static_cast<double>(result.framesDrawn) / wall;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_WindowLoop)
    ->ArgNames({"playing", "uncapped"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    const char* child = std::getenv(kChildVariable);
    const char* dir = std::getenv(kDirVariable);
    if (child != nullptr && dir != nullptr) {
        const std::string kind = child;
        if (kind == "first-frame") return firstFrameChild(dir);
        if (kind == "playing") return playingChild(dir);
        if (kind == "play-frame") return frameChild(dir, true);
        if (kind == "menu-frame") return frameChild(dir, false);
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

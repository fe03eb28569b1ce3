#include "support/XvfbDisplay.h"

#include "app/GameSession.h"
#include "engine/render/GameWindow.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The window under Xvfb with Mesa's software renderer, at the default 540x960: how soon the first
// menu frame is on screen after the session starts, how many menu frames a second it draws, and
// the peak memory of the process.
namespace {

XvfbDisplay& display() {
    static XvfbDisplay d;
    return d;
}

std::filesystem::path freshDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "munchdash-bench-XXXXXX").string();
    const char* made = mkdtemp(pattern.data());
    return made != nullptr ? std::filesystem::path(made) : std::filesystem::path();
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct Windowed {
    std::filesystem::path dataDir = freshDataDir();
    std::unique_ptr<GameSession> session;
    std::unique_ptr<engine::GameWindow> window;
    std::unique_ptr<engine::Renderer> renderer;
    std::string error;

    bool start() {
        session = GameSession::start({.dataDir = dataDir}, error);
        if (!session) return false;
        window = engine::GameWindow::open({.vsync = false}, error);
        if (!window) return false;
        renderer = engine::Renderer::create(error);
        return renderer != nullptr;
    }
    void frame() {
        const glm::ivec2 px = window->drawableSize();
        session->runtime().canvas().setWindowSize(px.x, px.y);
        session->runtime().tick();
        renderer->drawFrame(session->runtime().scene(), px);
        window->swap();
    }
    ~Windowed() {
        renderer.reset();
        window.reset();
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
};

void BM_StartToFirstMenuFrame(benchmark::State& state) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        auto w = std::make_unique<Windowed>();
        if (!w->start()) {
            state.SkipWithError(w->error.c_str());
            return;
        }
        w->frame();
        glFinish();
        // Manual time: shutting the window and session down afterwards is not counted.
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MenuFrame(benchmark::State& state) {
    if (!display().ready()) {
        state.SkipWithError("no DISPLAY and Xvfb could not be started");
        return;
    }
    Windowed w;
    if (!w.start()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    w.frame();  // shaders and text textures are made on the first frame
    for (auto _ : state) {
        w.frame();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakMegabytes();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

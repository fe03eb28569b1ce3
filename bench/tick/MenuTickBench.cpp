/*
 * Times the engine without a window, on a main scene built from the module assets: one tick at
 * rest, and a whole boot through its first tick. Both benchmarks open a settings store in a
 * temporary folder of their own and share one loaded module set.
 */
#include "content/MainSceneBuilder.h"
#include "content/ModuleLoader.h"
#include "engine/Runtime.h"
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

const ModuleLoader::Result& modules() {
    // Loaded on the first call and kept for the process, so later scene builds only take its
    // address.
    static const ModuleLoader::Result loaded = [] {
        ModuleLoader::Result r;
        std::string error;
        ModuleLoader::loadAll(ModuleLoader::assetsFolder() / "modules", r, error);
        return r;
    }();
    return loaded;
}

// One headless tick of the main scene sitting in the menu: the cost of the game doing nothing.
void BM_MenuTick(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    {
        // The inner scope destroys the runtime before its folder is deleted.
        engine::Runtime rt;
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir / "settings.sqlite", error));
        rt.scene().load([](engine::Scene& s) { MainSceneBuilder::build(s, {.modules = &modules()}); });
        // Untimed ticks, so first-tick work stays out of the figure.
        for (int i = 0; i < 10; ++i) rt.tick();
        for (auto _ : state) rt.tick();
        state.counters["components"] = static_cast<double>(rt.scene().componentCount());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_MenuTick)->Unit(benchmark::kMicrosecond);

// Start of a run up to its first tick: store, scene and the first frame.
void BM_BootToFirstTick(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    // The timing includes destroying the runtime; only the first pass starts with an empty folder.
    for (auto _ : state) {
        engine::Runtime rt;
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir / "settings.sqlite", error));
        rt.scene().load([](engine::Scene& s) { MainSceneBuilder::build(s, {.modules = &modules()}); });
        rt.tick();
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BootToFirstTick)->Unit(benchmark::kMillisecond);

}  // namespace

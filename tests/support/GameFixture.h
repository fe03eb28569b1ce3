#pragma once

#include "content/MainSceneBuilder.h"
#include "engine/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/WallClock.h"
#include "save/GameRes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A game run as the player gets it, headless: a temporary store, a hand-driven wall clock and a
// seeded random source. `boot()` builds the main scene; tests may seed the store before that.
class GameFixture : public ::testing::Test {
protected:
    GameFixture() {
        std::string error;
        auto store = engine::SettingsStore::open(dir.path() / "settings.sqlite", error);
        EXPECT_NE(store, nullptr) << error;
        auto manual = std::make_unique<engine::ManualWallClock>();
        clock = manual.get();
        rt.setWallClock(std::move(manual));
        rt.random().seed(7);
        rt.setStore(std::move(store));
        GameRes::clearLevelTimer();
    }

    void boot() {
        std::string error;
        ASSERT_TRUE(ModuleLoader::loadAll(ModuleLoader::assetsFolder() / "modules", modules, error)) << error;
        rt.scene().load([this](engine::Scene& s) { MainSceneBuilder::build(s, {.modules = &modules}); });
        tick();
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advance(16);
            rt.tick();
        }
    }

    engine::SettingsStore& store() { return *rt.store(); }

    TempDir dir;
    engine::Runtime rt;
    engine::ManualWallClock* clock = nullptr;
    ModuleLoader::Result modules;
};

/*
 * Gives each test a runtime whose settings, data folder and queue file share one temporary folder,
 * and points the app configuration at a local server. The constructor publishes the configuration
 * last, because the server's address is known only after it has started. Tests then make records
 * and call settle, which ticks the runtime until nothing is pending, before they look at the queue
 * file or at what the server received.
 */
#pragma once

#include "EventLogServer.h"
#include "engine/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "engine/time/WallClock.h"
#include "services/AppConfig.h"
#include "support/TempDir.h"
#include "telemetry/LogEventApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

// A run with a data folder and a hand-driven wall clock, talking to a loopback event-log server.
class EventLogFixture : public ::testing::Test {
protected:
    EventLogFixture() {
        std::string error;
        auto store = engine::SettingsStore::open(dir.path() / "settings.sqlite", error);
        EXPECT_NE(store, nullptr) << error;
        rt.setStore(std::move(store));
        auto manual = std::make_unique<engine::ManualWallClock>();
        // The pointer is taken before the runtime becomes the owner, and is usable only while rt
        // keeps this clock.
        clock = manual.get();
        rt.setWallClock(std::move(manual));
        rt.setDataFolder(dir.path());
        EventLogServer::Options options;
        options.slowSeconds = 1.0;
        EXPECT_TRUE(server.start(options, error)) << error;
        zentro::sdk::AppConfig config;
        config.eventLogBaseUrl = server.baseUrl();
        config.gameID = 23;
        configure(config);
    }
    // The configuration is shared by the whole process, so the next test would otherwise inherit
    // this server's address.
    ~EventLogFixture() override { zentro::sdk::AppConfig::setCurrent({}); }

    static void configure(const zentro::sdk::AppConfig& config) { zentro::sdk::AppConfig::setCurrent(config); }

    // Ticks, with real time passing for the network, until `done` holds (at most half a minute).
    void tickUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < until) {
            rt.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(done());
    }
    // Until the queue's thread has done its part and no post is out.
    void settle() {
        Myapi::LogEventApi& api = Myapi::LogEventApi::Instance();
        tickUntil([&] {
            // Flushed before the counts are read, so work still with the queue's thread is not
            // mistaken for an idle queue.
            api.flush();
            return rt.mainThread().empty() && rt.http().inFlight() == 0 && api.inFlight() == 0;
        });
    }

    std::filesystem::path queueFile() const { return dir.path() / "log.dat"; }
    std::string queueText() const {
        std::ifstream in(queueFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeQueue(const std::string& text) const { std::ofstream(queueFile(), std::ios::binary) << text; }

    // Declared first and so destroyed last: the runtime's settings file lives in this folder until
    // rt has gone.
    TempDir dir;
    engine::Runtime rt;
    engine::ManualWallClock* clock = nullptr;
    EventLogServer server;
};

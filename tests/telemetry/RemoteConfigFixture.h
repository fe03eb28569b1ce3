#pragma once

#include "engine/platform/RegularFile.h"
#include "services/AppConfig.h"
#include "support/GameFixture.h"
#include "support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

// A game whose remote configuration is the document in a file of the test's folder, read as a
// file or, after serveOverHttp(), fetched from a loopback server that serves that file; the data
// folder is the test's too, so the fetched copy is kept there.
class RemoteConfigFixture : public GameFixture {
protected:
    RemoteConfigFixture() : saved_(zentro::sdk::AppConfig::current()) {
        zentro::sdk::AppConfig config = saved_;
        config.remoteConfigUrl = documentPath().string();
        config.dataFolder = dir.path();
        config.deviceCountry = "zz";
        zentro::sdk::AppConfig::setCurrent(config);
    }
    // The device services' threads read the settings: they are joined with the scene first.
    ~RemoteConfigFixture() override {
        rt.scene().clear();
        zentro::sdk::AppConfig::setCurrent(saved_);
    }

    void serveOverHttp() {
        server_ = std::make_unique<LoopbackServer>([this](httplib::Server& s) {
            s.Get("/remote.json", [this](const httplib::Request&, httplib::Response& res) {
                std::string text;
                std::string error;
                if (!engine::readRegularFile(documentPath(), text, error, std::size_t{64} << 20)) {
                    res.status = 404;
                    return;
                }
                res.set_content(text, "application/json");
            });
        });
        zentro::sdk::AppConfig config = zentro::sdk::AppConfig::current();
        config.remoteConfigUrl = server_->url("/remote.json");
        zentro::sdk::AppConfig::setCurrent(config);
    }

    std::filesystem::path documentPath() const { return dir.path() / "remote.json"; }
    void writeDocument(const std::string& text) const {
        std::ofstream(documentPath(), std::ios::binary | std::ios::trunc) << text;
    }
    // Remote values are texts holding JSON, as the service delivers them.
    void writeValues(const nlohmann::ordered_json& values) const {
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        for (const auto& [key, value] : values.items()) doc[key] = value.is_string() ? value.get<std::string>() : value.dump();
        writeDocument(doc.dump());
    }
    // Boots and runs the ticks the check, the fetch and the parse take; a fetch over the network
    // is given real time (at most half a minute) to answer.
    void bootAndFetch() {
        boot();
        tick(6);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rt.http().inFlight() > 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tick();
        }
        EXPECT_EQ(rt.http().inFlight(), 0U);
        tick(6);
    }

    // Ticks until `done` holds: the device services answer from a thread of their own, which a
    // loaded machine may run after the fetch has been parsed.
    template <class Done>
    void tickUntil(Done done) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            tick();
        }
        EXPECT_TRUE(done());
    }

    static nlohmann::ordered_json entry(int fullTotal) {
        return {{"typeBanner", 1},     {"fullTotalOfday", fullTotal}, {"fullLevelStart", 1},  {"defaultFullNumover", 1},
                {"fullDeltatime", 45}, {"giftTotalOfday", 50},        {"giftDeltatime", "20"}};
    }

private:
    zentro::sdk::AppConfig saved_;
    std::unique_ptr<LoopbackServer> server_;
};

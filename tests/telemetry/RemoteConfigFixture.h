#pragma once

#include "services/AppConfig.h"
#include "support/GameFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

// A game whose remote configuration is the document in a file of the test's folder; the data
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

    std::filesystem::path documentPath() const { return dir.path() / "remote.json"; }
    void writeDocument(const std::string& text) const { std::ofstream(documentPath(), std::ios::binary | std::ios::trunc) << text; }
    // Remote values are texts holding JSON, as the service delivers them.
    void writeValues(const nlohmann::ordered_json& values) const {
        nlohmann::ordered_json doc = nlohmann::ordered_json::object();
        for (const auto& [key, value] : values.items()) doc[key] = value.is_string() ? value.get<std::string>() : value.dump();
        writeDocument(doc.dump());
    }
    // Boots and runs the ticks the check, the fetch and the parse take.
    void bootAndFetch() {
        boot();
        tick(6);
    }

    static nlohmann::ordered_json entry(int fullTotal) {
        return {{"typeBanner", 1},      {"fullTotalOfday", fullTotal}, {"fullLevelStart", 1}, {"defaultFullNumover", 1},
                {"fullDeltatime", 45}, {"giftTotalOfday", 50},        {"giftDeltatime", "20"}};
    }

private:
    zentro::sdk::AppConfig saved_;
};

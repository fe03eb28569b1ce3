#include "EventLogServer.h"
#include "app/GameSession.h"
#include "services/AppConfig.h"
#include "support/TempDir.h"
#include "telemetry/LogEventApi.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A headless run ends long before a slow server answers what it sent last.
class QuitGrace : public ::testing::Test {
protected:
    void SetUp() override {
        EventLogServer::Options options;
        options.slowSeconds = 0.5;
        std::string error;
        ASSERT_TRUE(server.start(options, error)) << error;
        server.setMode(EventLogServer::Mode::Slow);
    }
    // The current AppConfig is shared by the whole process, so it is reset to defaults for the
    // tests that follow.
    ~QuitGrace() override { zentro::sdk::AppConfig::setCurrent({}); }

    // Starts a run, makes one record, ticks once and quits with `grace` seconds to spare.
    void runAndQuit(double grace) {
        const auto config = dir.path() / "config.json";
        std::ofstream(config) << fmt::format(R"({{"eventLogBaseUrl": "{}", "quitGraceSeconds": {}}})", server.baseUrl(), grace);
        GameSession::Options options;
        options.dataDir = dir.path() / "data";
        options.simulatedClock = true;
        options.configFile = config;
        std::string error;
        auto session = GameSession::start(options, error);
        ASSERT_NE(session, nullptr) << error;
        Myapi::LogEventApi::Instance().LogAds(Myapi::AdsTypeLog::Reward, "ShopSkin");
        // On disk and handed back for posting before the tick that posts it.
        Myapi::LogEventApi::Instance().flush();
        session->runtime().tick();
    }

    TempDir dir;
    EventLogServer server;
};

TEST_F(QuitGrace, ARecordThatLandsWithinTheGraceLeavesNothingQueued) {
    // Five seconds of grace against a server slowed by half a second.
    runAndQuit(5.0);
    EXPECT_EQ(server.records().size(), 1U);
    EXPECT_EQ(readAll(dir.path() / "data" / "log.dat"), "");
}

TEST_F(QuitGrace, ARecordStillOutWhenTheGraceEndsWaitsForTheNextStart) {
    runAndQuit(0.0);
    const std::string queue = readAll(dir.path() / "data" / "log.dat");
    // A try count of 0 between its separators: the unanswered send has not been counted as a try.
    EXPECT_NE(queue.find(R"(;s;0;s;)"), std::string::npos) << queue;
    EXPECT_NE(queue.find(R"({"level":1,"typeAd":"Reward","where":"ShopSkin"})"), std::string::npos) << queue;
}

}  // namespace

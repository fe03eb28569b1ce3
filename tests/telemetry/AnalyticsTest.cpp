/*
 * Checks two event fronts, FirAnalytics and AdjustHelper, by the files they leave in a run's data
 * folder. A test logs through a front, calls flush() so that the writing is done, then parses the
 * file line by line as JSON. FirAnalytics is reached through one shared instance, while an
 * AdjustHelper is a component that lives in a runtime's scene. The last test does without flush()
 * and relies on the end of the runtime instead.
 */
#include "telemetry/AdjustHelper.h"
#include "telemetry/FirAnalytics.h"

#include "engine/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using zentro::sdk::AdjustEventName;
using zentro::sdk::AdjustHelper;
using zentro::sdk::AppConfig;
using zentro::sdk::FirAnalytics;
using Json = nlohmann::json;

class Analytics : public ::testing::Test {
protected:
    // The fixed clock makes the "time" of an attribution line a value the test can compare
    // exactly.
    Analytics() {
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir.path() / "settings.sqlite", error));
        rt.setWallClock(std::make_unique<engine::ManualWallClock>(1'767'225'600'000));
        rt.setDataFolder(dir.path());
    }
    // The current AppConfig outlives a test, so the defaults are put back here; otherwise the
    // services one test switches off would stay off in the next.
    ~Analytics() override { AppConfig::setCurrent({}); }

    // Each line's name and parameters, as "name {params}".
    std::vector<std::string> events(const char* file) const {
        // A missing file gives an empty list, the same as an empty file, because the first getline
        // fails. dump() writes no spaces and sorts the keys, so expected texts need their
        // parameters in alphabetical order.
        std::vector<std::string> out;
        std::ifstream in(dir.path() / file);
        for (std::string line; std::getline(in, line);) {
            const Json j = Json::parse(line);
            out.push_back(j["name"].get<std::string>() + " " + j["parameters"].dump());
        }
        return out;
    }

    AdjustHelper& attribution(AdjustHelper::Settings settings = {}) {
        return rt.scene().createObject("AdjustHelper").addComponent<AdjustHelper>(std::move(settings));
    }

    // Members are destroyed in reverse order, so the runtime ends while its data folder still
    // exists. Keep `dir` above `rt`.
    TempDir dir;
    engine::Runtime rt;
};

TEST_F(Analytics, EventsWaitForTheServiceAndFollowItsLoginInOrder) {
    LogCapture log;
    FirAnalytics& fir = FirAnalytics::Instance();
    fir.frontCreated();
    // One event for each form of the call: no parameter, a number, a text, and an empty text,
    // which the two files treat differently.
    fir.logEvent("watch_ad_to_get_item");
    fir.logEvent("with_int", "count", 3);
    fir.logEvent("with_text", "where", "Shop");
    fir.logEvent("empty_text", "where", "");
    // Flushing before the services are initialised shows that the events are held back, not merely
    // still on their way to the file.
    fir.flush();
    EXPECT_TRUE(events(FirAnalytics::kAnalyticsFile).empty());
    // The engine's service hears of each event at once, after the front's own "Login".
    EXPECT_EQ(events(FirAnalytics::kEngineAnalyticsFile),
              (std::vector<std::string>{R"(Login {"Login":1})", "watch_ad_to_get_item {}", R"(with_int {"count":3})",
                                        R"(with_text {"where":"Shop"})", R"(empty_text {"where":""})"}));
    // Initialising writes the service's own "login" first and then the waiting events in the order
    // they were logged; "after" no longer has to wait.
    fir.initializeServices();
    fir.logEvent("after");
    fir.flush();
    // A waiting text event with an empty text goes out without its parameter.
    EXPECT_EQ(events(FirAnalytics::kAnalyticsFile),
              (std::vector<std::string>{"login {}", "watch_ad_to_get_item {}", R"(with_int {"count":3})",
                                        R"(with_text {"where":"Shop"})", "empty_text {}", "after {}"}));
    // An event left in the list could go out a second time.
    EXPECT_TRUE(fir.listWaitLog.empty());
    EXPECT_TRUE(log.contains("mysdk: fir log1 event=watch_ad_to_get_item"));
    EXPECT_TRUE(log.contains("mysdk: fir log2 event=with_int"));
    EXPECT_TRUE(log.contains("mysdk: fir log3 event=with_text"));
}

TEST_F(Analytics, AttributionEventsCarryTheStoredCountersAndPushToken) {
    // The counters are set once the fixture has given the runtime its store, and before the events
    // that report them.
    PrefsUtil::countShowAdsFull = 3;
    PrefsUtil::countShowAdsGift = 1;
    AdjustHelper::Settings settings;
    // Entry 1 belongs to Watch_ads, so that event carries "tok1" while Show_ads, whose entry is
    // untouched, goes out with an empty token.
    settings.listEvent[1].TokenAndroid = "tok1";
    AdjustHelper& adjust = attribution(settings);
    EXPECT_TRUE(adjust.isInit);
    adjust.LogEvent(AdjustEventName::Show_ads);
    // The map sorts its keys, so "a" reaches the event before "b" although it is listed second
    // here.
    const std::map<std::string, std::string> extra{{"b", "2"}, {"a", "1"}};
    adjust.LogEvent(AdjustEventName::Watch_ads, &extra);
    adjust.flush();
    std::ifstream in(dir.path() / AdjustHelper::kAttributionFile);
    // ordered_json keeps the keys as they stand in the file; plain Json would sort them and hide
    // the order being checked.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0]["name"], "Show_ads");
    EXPECT_EQ(lines[0]["time"], 1'767'225'600'000);
    EXPECT_EQ(lines[0]["token"], "");
    // The counters travel as texts, "3" and not 3, and gcm_key is present even when there is no
    // push token.
    EXPECT_EQ(lines[0]["parameters"].dump(), R"({"Count_show_full":"3","Count_show_gift":"1","gcm_key":""})");
    EXPECT_EQ(lines[1]["token"], "tok1");
    // In the order they were added: the common parameters, then the caller's.
    EXPECT_EQ(lines[1]["parameters"].dump(), R"({"Count_show_full":"3","Count_show_gift":"1","gcm_key":"","a":"1","b":"2"})");
}

TEST_F(Analytics, TheAttributionServiceStartsWithTheScenesSettingsAndHearsThePauses) {
    struct Case {
        zentro::sdk::AdjustLogLevel level;
        bool suppressAllowed;
    };
    // Only Suppress may set allowSuppressLogLevel; the other two levels must leave it false.
    const Case cases[] = {{zentro::sdk::AdjustLogLevel::Info, false},
                          {zentro::sdk::AdjustLogLevel::Verbose, false},
                          {zentro::sdk::AdjustLogLevel::Suppress, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        // Each case has its own runtime, which ends with the loop body and takes its AdjustHelper
        // along. In a shared one, the second case's helper would find the first still there and
        // destroy itself.
        engine::Runtime run;
        AdjustHelper::Settings settings;
        settings.appTokenAndroid = "apptoken";
        settings.environment = "production";
        settings.logLevel = c.level;
        settings.sendInBackground = true;
        settings.eventBuffering = true;
        // The opposite of the default, as the end of this test shows, so a setting that was not
        // passed on would be noticed.
        settings.launchDeferredDeeplink = false;
        AdjustHelper& adjust = run.scene().createObject("AdjustHelper").addComponent<AdjustHelper>(settings);
        EXPECT_EQ(AdjustHelper::Instance(), &adjust);
        const AdjustHelper::StartConfig& started = adjust.startConfig();
        EXPECT_EQ(started.appToken, "apptoken");
        EXPECT_EQ(started.environment, "production");
        EXPECT_EQ(started.logLevel, c.level);
        EXPECT_EQ(started.allowSuppressLogLevel, c.suppressAllowed);
        EXPECT_TRUE(started.sendInBackground);
        EXPECT_TRUE(started.eventBuffering);
        EXPECT_FALSE(started.launchDeferredDeeplink);
        // The app's own pause and resume reach the service.
        EXPECT_FALSE(adjust.inBackground());
        run.setApplicationPaused(true);
        EXPECT_TRUE(adjust.inBackground());
        run.setApplicationPaused(false);
        EXPECT_FALSE(adjust.inBackground());
    }
    // Unset, the service opens deferred deep links and logs at the informational level.
    const AdjustHelper::StartConfig& plain = attribution().startConfig();
    EXPECT_EQ(plain.logLevel, zentro::sdk::AdjustLogLevel::Info);
    EXPECT_FALSE(plain.allowSuppressLogLevel);
    EXPECT_FALSE(plain.sendInBackground);
    EXPECT_FALSE(plain.eventBuffering);
    EXPECT_TRUE(plain.launchDeferredDeeplink);
}

TEST_F(Analytics, ASecondAttributionFrontDestroysItself) {
    EXPECT_EQ(AdjustHelper::Instance(), nullptr);
    AdjustHelper& first = attribution();
    attribution();
    // The duplicate is gone only after a tick, and its going must not clear or replace the
    // instance the first one set.
    rt.tick();
    EXPECT_EQ(AdjustHelper::Instance(), &first);
}

TEST_F(Analytics, EachLocalServiceCanBeSwitchedOff) {
    AppConfig config;
    config.analyticsLog = false;
    config.engineAnalyticsLog = false;
    config.attributionLog = false;
    // Set before the services start and before the AdjustHelper is created, so that both begin
    // with everything switched off.
    AppConfig::setCurrent(config);
    FirAnalytics::Instance().initializeServices();
    FirAnalytics::Instance().logEvent("x");
    FirAnalytics::Instance().flush();
    AdjustHelper& adjust = attribution();
    adjust.LogEvent(AdjustEventName::Show_ads);
    adjust.flush();
    for (const char* file : {FirAnalytics::kAnalyticsFile, FirAnalytics::kEngineAnalyticsFile, AdjustHelper::kAttributionFile}) {
        // Asks for the file itself, since events() could not tell a missing file from an empty
        // one.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / file)) << file;
    }
}

}  // namespace

// A run's service objects live in static storage; their writer threads must be done with the
// run's files when the run ends, or its data folder is removed (or moved) under them.
TEST(AnalyticsRunEnd, EveryEventIsInItsFileOnceTheRunEnds) {
    TempDir dir;
    constexpr int kEvents = 2000;
    {
        // The inner block ends the runtime before the file is read, while `dir` lives on. With no
        // flush(), ending the run alone must bring out whatever is still queued.
        engine::Runtime rt;
        rt.setDataFolder(dir.path());
        FirAnalytics& fir = FirAnalytics::Instance();
        fir.frontCreated();
        for (int i = 0; i < kEvents; ++i) fir.logEvent("tick", "n", i);
    }
    std::ifstream in(dir.path() / FirAnalytics::kEngineAnalyticsFile);
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    // 2000 logged events and one "Login" make 2001 lines; fewer would mean that the run ended
    // before its writer did.
    EXPECT_EQ(lines, kEvents + 1);  // and the front's own "Login"
}

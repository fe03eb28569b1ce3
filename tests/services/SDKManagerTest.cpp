/*
 * Checks that a launch is counted once however many managers appear, and that the login event is
 * posted, queued on failure and retried on schedule. The fixture gives each test its own store and
 * folder and points the event log at an address that refuses connections. Time passes only as the
 * tests tick the runtime.
 */
#include "services/SDKManager.h"

#include "engine/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/store/SettingsStore.h"
#include "save/PrefsUtil.h"
#include "services/AppConfig.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "telemetry/LogEventApi.h"

#include <gtest/gtest.h>

namespace {

using zentro::sdk::SDKManager;

class SDKManagerTest : public ::testing::Test {
protected:
    SDKManagerTest() {
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir.path() / "settings.sqlite", error));
        rt.setWallClock(std::make_unique<engine::ManualWallClock>());
        rt.setDataFolder(dir.path());
        // Nothing listens on the discard port: every post fails at once and its record is queued.
        zentro::sdk::AppConfig config;
        config.eventLogBaseUrl = "http://127.0.0.1:9";
        zentro::sdk::AppConfig::setCurrent(config);
    }
    // The configuration is shared by the whole process, so the default is put back for later
    // tests.
    ~SDKManagerTest() override { zentro::sdk::AppConfig::setCurrent({}); }

    SDKManager& make() { return rt.scene().createObject("SDKManager").addComponent<SDKManager>(); }
    void seconds(float s) {
        // Sixty ticks make a second. Adding 0.5 rounds to the nearest tick, so 2.9 gives 174 even
        // if the float product falls just short.
        for (int i = 0; i < static_cast<int>(s * 60.0F + 0.5F); ++i) rt.tick();
    }

    // Declared before rt and so destroyed after it: the folder outlives the runtime whose store
    // lies in it.
    TempDir dir;
    engine::Runtime rt;
};

TEST_F(SDKManagerTest, CountsEachLaunchOnceWhateverCopiesFollow) {
    PrefsUtil::CountPlay = 4;
    SDKManager& first = make();
    EXPECT_EQ(SDKManager::globalCountPlay, 5);
    EXPECT_EQ(PrefsUtil::CountPlay.get(), 5);
    SDKManager& second = make();
    rt.tick();
    EXPECT_EQ(PrefsUtil::CountPlay.get(), 5);
    EXPECT_EQ(SDKManager::Instance(), &first);
    (void)second;
}

TEST_F(SDKManagerTest, PostsTheLoginThreeSecondsInAndRetriesTheQueueFiveLater) {
    LogCapture log;
    make();
    // 2.9 and then 0.2 seconds put the checks on either side of the three-second mark.
    seconds(2.9F);
    EXPECT_FALSE(log.contains("/api/login?"));
    seconds(0.2F);
    // The record is on disk before it is posted: the queue's thread hands it back for the next tick.
    Myapi::LogEventApi& api = Myapi::LogEventApi::Instance();
    api.flush();
    rt.tick();
    EXPECT_EQ(log.matching("mysdk: postRequest=http://127.0.0.1:9/api/login?").size(), 1U);
    // Lets the post fail; the tick after it delivers the result, which leaves the record queued
    // with no retry counted.
    rt.http().finish(5.0);
    rt.tick();
    ASSERT_EQ(api.queuedCount(), 1U);
    EXPECT_EQ(api.queueHead()[0].tryCount, 0);
    // About 7.9 seconds in, just before the retry at eight; the next 0.3 seconds step past it.
    seconds(4.8F);
    EXPECT_EQ(api.queueHead()[0].tryCount, 0);
    seconds(0.3F);
    api.flush();
    rt.tick();
    EXPECT_EQ(api.queueHead()[0].tryCount, 1);
    EXPECT_EQ(log.matching("/api/login?").size(), 2U);
}

}  // namespace

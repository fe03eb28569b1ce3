#include "app/AdInspector.h"

#include "ads/AdsAdmod.h"
#include "ads/AdsHelper.h"
#include "ads/AdsIron.h"
#include "save/PrefsUtil.h"
#include "support/AdsRegions.h"
#include "support/GameFixture.h"
#include "telemetry/AdjustHelper.h"
#include "telemetry/LogEventApi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Json = nlohmann::ordered_json;
using zentro::sdk::AdsBase;
using zentro::sdk::AdsHelper;
using zentro::sdk::NetworkAdsBase;

// Every format answers after 0.1 s with the given fill and stays up for 5 s.
NetworkAdsBase::NetworkSettings network(double fill) {
    NetworkAdsBase::NetworkSettings n;
    n.seed = 3;
    n.banner = n.interstitial = n.rewarded = n.native = {fill, 0.1, 5.0};
    return n;
}

// The facade over two simulated networks: AdMob fills every request, ironSource none. With
// `storeSteps`, as an earlier launch left them, both are in the rotation of interstitials and
// rewarded videos, AdMob first; else the built-in configuration is in force.
class AdInspectorTest : public GameFixture {
protected:
    void make(bool storeSteps = true) {
        if (storeSteps) {
            PrefsUtil::CfStepFull = std::string("cir:0,3");
            PrefsUtil::CfStepGift = std::string("cir:0,3");
        }
        engine::GameObject& root = rt.scene().createObject("ads");
        admob = &rt.scene().createObject("admob", &root).addComponent<zentro::sdk::AdsAdmod>(AdsBase::Settings{}, network(1.0));
        iron = &rt.scene().createObject("iron", &root).addComponent<zentro::sdk::AdsIron>(AdsBase::Settings{}, network(0.0));
        AdsHelper::Settings s;
        s.adsAdmob = admob;
        s.adsIron = iron;
        s.isFullLoadStart = s.isGiftLoadStart = false;
        s.isFullLoadWhenClose = s.isGiftLoadWhenClose = false;
        ads = &root.addComponent<AdsHelper>(s);
        rt.scene().createObject("AdjustHelper").addComponent<zentro::sdk::AdjustHelper>();
        tick();
    }

    // Both networks asked for both formats, and time enough for every answer and retry.
    void loadEverything() {
        for (AdsBase* adapter : {static_cast<AdsBase*>(admob), static_cast<AdsBase*>(iron)}) {
            adapter->loadFull(false, nullptr);
            adapter->loadGift(nullptr);
        }
        tick(5 * 60);
    }

    static const Json& adapter(const Json& snapshot, int key) {
        for (const Json& a : snapshot["adapters"]) {
            if (a["key"] == key) return a;
        }
        static const Json none;
        ADD_FAILURE() << "no adapter " << key << " in " << snapshot.dump();
        return none;
    }

    zentro::sdk::AdsAdmod* admob = nullptr;
    zentro::sdk::AdsIron* iron = nullptr;
    AdsHelper* ads = nullptr;
};

TEST_F(AdInspectorTest, ShowsWhatLoadedWhatFailedWithItsErrorAndTheWaterfalls) {
    make();
    loadEverything();
    const Json snapshot = AdInspector::snapshot();
    ASSERT_TRUE(snapshot.is_object());
    ASSERT_EQ(snapshot["adapters"].size(), 2U);
    const Json& a = adapter(snapshot, 0);
    const Json& i = adapter(snapshot, 3);
    EXPECT_EQ(a["name"], "adsmob");
    EXPECT_EQ(i["name"], "iron");
    EXPECT_EQ(a["interstitial"], Json({{"state", "loaded"}, {"tries", 0}, {"error", ""}}));
    EXPECT_EQ(a["rewarded"]["state"], "loaded");
    // Two attempts, as the retry budget allows, then the network's reason.
    EXPECT_EQ(i["interstitial"], Json({{"state", "failed"}, {"tries", 2}, {"error", "no fill"}}));
    EXPECT_EQ(i["rewarded"]["state"], "failed");
    EXPECT_EQ(i["rewarded"]["error"], "no fill");
    EXPECT_EQ(a["banner"]["state"], "idle");

    const Json& w = snapshot["waterfall"];
    EXPECT_EQ(w["interstitial"], Json({{"rotation", {0, 3}}, {"fallback", Json::array()}, {"next", 0}}));
    EXPECT_EQ(w["rewarded"]["rotation"], Json({0, 3}));
    EXPECT_EQ(snapshot["config"]["source"], "stored");
    EXPECT_TRUE(snapshot["config"]["remote"].is_null());  // no services front in this scene
    EXPECT_EQ(snapshot["banner"]["wanted"], false);
}

TEST_F(AdInspectorTest, AShownInterstitialCountsDownTheQuotaAndTheSpacing) {
    make();
    loadEverything();
    const int left = ads->countFullShowOfDay();
    ASSERT_TRUE(ads->showFull(false, 5, "EndLevel", false, nullptr));
    tick();
    // The queue counts on its own thread; what it was handed is counted once it is done.
    Myapi::LogEventApi& log = Myapi::LogEventApi::Instance();
    log.flush();
    Json snapshot = AdInspector::snapshot();
    EXPECT_EQ(adapter(snapshot, 0)["interstitial"]["state"], "showing");
    EXPECT_EQ(snapshot["pacing"]["interstitials_left"], left - 1);
    EXPECT_EQ(snapshot["pacing"]["interstitial_wait_s"], 30);
    EXPECT_EQ(snapshot["waterfall"]["interstitial"]["next"], 1);  // the rotation moved on to ironSource
    // The ad record is queued for the event log; nothing answers in this run.
    EXPECT_GE(snapshot["event_log"]["waiting"], 1);
    EXPECT_EQ(snapshot["event_log"]["waiting"], log.queuedCount());

    clock->advance(12'000);
    snapshot = AdInspector::snapshot();
    EXPECT_EQ(snapshot["pacing"]["interstitial_wait_s"], 18);
    ads->setStartTimeNoAds();
    snapshot = AdInspector::snapshot();
    EXPECT_EQ(snapshot["pacing"]["no_ads"]["open"], true);
    EXPECT_GT(snapshot["pacing"]["no_ads"]["left_s"], 239 * 60);
}

// Where the configuration in force came from: the game's defaults, an earlier launch's, or the
// remote table handed over in this run.
TEST_F(AdInspectorTest, NamesWhereTheConfigurationCameFrom) {
    make(false);
    EXPECT_EQ(AdInspector::snapshot()["config"]["source"], "built-in");
    EXPECT_EQ(AdInspector::snapshot()["config"]["interstitials_per_day"], 200);
    zentro::sdk::ObjectAdsCf region("default");
    region.fullTotalOfday = 70;
    addAdsRegion(*ads, region);
    ads->configWithRegion();
    const Json config = AdInspector::snapshot()["config"];
    EXPECT_EQ(config["source"], "remote");
    EXPECT_EQ(config["interstitials_per_day"], 70);
    EXPECT_EQ(config["region"], "default");
}

TEST(AdInspector, ASceneWithoutAnAdFacadeHasNoSnapshot) {
    engine::Runtime rt;
    EXPECT_TRUE(AdInspector::snapshot().is_null());
}

}  // namespace

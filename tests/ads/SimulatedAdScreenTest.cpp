#include "ads/AdsHelper.h"
#include "ads/SimulatedAdScreen.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class SimulatedAdScreenTest : public GameFixture {
protected:
    void SetUp() override {
        boot();
        tick(120);  // the networks have loaded their first ads
    }
    zentro::sdk::SimulatedAdScreen& screen() { return *rt.scene().findObjectOfType<zentro::sdk::SimulatedAdScreen>(); }
    zentro::sdk::AdsHelper& ads() { return *zentro::sdk::AdsHelper::Instance(); }
};

TEST_F(SimulatedAdScreenTest, AnInterstitialFreezesAndSilencesTheGameUntilItCloses) {
    std::vector<zentro::sdk::AD_State> states;
    ASSERT_TRUE(ads().showFull(false, 10, "EndLevel", false, [&](zentro::sdk::AD_State s) { states.push_back(s); }));
    tick(2);
    ASSERT_TRUE(screen().adUp());
    EXPECT_TRUE(screen().fullScreen->activeSelf());
    EXPECT_EQ(rt.clock().timeScale(), 0.0F);
    EXPECT_TRUE(rt.sound().paused());
    const double frozenAt = rt.clock().time();
    tick(120);
    EXPECT_EQ(rt.clock().time(), frozenAt);  // game time stands still while the ad runs
    tick(300);                               // the ad ends by itself after its show time
    EXPECT_FALSE(screen().adUp());
    EXPECT_FALSE(screen().fullScreen->activeSelf());
    EXPECT_EQ(rt.clock().timeScale(), 1.0F);
    EXPECT_FALSE(rt.sound().paused());
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), zentro::sdk::AD_State::AD_SHOW);
    EXPECT_EQ(states.back(), zentro::sdk::AD_State::AD_CLOSE);
}

TEST_F(SimulatedAdScreenTest, NoBannerShowsWhileAFullScreenAdIsUpAndItComesBackAfter) {
    // The menu's banner is the top strip; the counters sit below it.
    ASSERT_TRUE(ads().isShowBanner());
    EXPECT_TRUE(screen().bannerTop->activeSelf());
    EXPECT_FALSE(screen().bannerBottom->activeSelf());
    ASSERT_TRUE(ads().showFull(false, 10, "EndLevel", false, [](zentro::sdk::AD_State) {}));
    tick(2);
    ASSERT_TRUE(screen().adUp());
    EXPECT_FALSE(screen().bannerBottom->activeSelf());
    EXPECT_FALSE(screen().bannerTop->activeSelf());
    EXPECT_TRUE(screen().closeButton->gameObject().activeInHierarchy());
    EXPECT_TRUE(ads().isShowBanner());                        // still wanted: only kept off the ad
    for (int i = 0; i < 900 && screen().adUp(); ++i) tick();  // the ad ends by itself
    ASSERT_FALSE(screen().adUp());
    EXPECT_TRUE(screen().bannerTop->activeSelf());
}

TEST_F(SimulatedAdScreenTest, ARewardedVideoClosedEarlyPaysNothing) {
    ASSERT_TRUE(ads().isGift4Show(true));
    std::vector<zentro::sdk::AD_State> states;
    ASSERT_EQ(ads().showGift("MoreCoinWinLevel", [&](zentro::sdk::AD_State s) { states.push_back(s); }), 0);
    tick(2);
    ASSERT_TRUE(screen().adUp());
    screen().closeButton->click();
    tick(3);
    EXPECT_FALSE(screen().adUp());
    EXPECT_EQ(std::count(states.begin(), states.end(), zentro::sdk::AD_State::AD_REWARD_OK), 0);
    EXPECT_EQ(states.back(), zentro::sdk::AD_State::AD_CLOSE);
}

TEST_F(SimulatedAdScreenTest, TheNativePlaceholderSitsWhereTheNativeWasAskedFor) {
    engine::GameObject& view = *screen().nativeAd;
    EXPECT_FALSE(view.activeSelf());
    rt.canvas().setWindowSize(540, 960);  // half the reference size: two reference units a pixel
    ads().showNative({100, 200, 300, 150});
    tick(60);
    ASSERT_TRUE(view.activeSelf());
    EXPECT_EQ(view.getComponent<engine::UiRect>()->size, glm::vec2(600.0F, 300.0F));
    // The centre (250, 275) in pixels from the top-left is (-40, 410) reference units from the middle.
    EXPECT_EQ(glm::vec2(view.transform().localPosition()), glm::vec2(-40.0F, 410.0F));
    ads().hideNative();
    tick();
    EXPECT_FALSE(view.activeSelf());
}

}  // namespace

namespace {

// Drawn later is drawn over: a full-screen ad under the top banner would hide its close button.
TEST_F(SimulatedAdScreenTest, AFullScreenAdCoversTheBannerStrips) {
    const int ad = screen().fullScreen->transform().siblingIndex();
    EXPECT_GT(ad, screen().bannerTop->transform().siblingIndex());
    EXPECT_GT(ad, screen().bannerBottom->transform().siblingIndex());
}

}  // namespace

#include "ads/AdsHelper.h"
#include "ads/SimulatedAdScreen.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/ui/Button.h"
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
    tick(300);  // the ad ends by itself after its show time
    EXPECT_FALSE(screen().adUp());
    EXPECT_FALSE(screen().fullScreen->activeSelf());
    EXPECT_EQ(rt.clock().timeScale(), 1.0F);
    EXPECT_FALSE(rt.sound().paused());
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), zentro::sdk::AD_State::AD_SHOW);
    EXPECT_EQ(states.back(), zentro::sdk::AD_State::AD_CLOSE);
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

}  // namespace

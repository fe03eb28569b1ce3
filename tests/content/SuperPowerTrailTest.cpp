/*
 * Feeds the runner until super power starts and checks the glow and the ribbon of quads it lays
 * behind. The fixture boots the whole game and looks up the trail component, and the tests read
 * its quads directly, skipping inactive ones. Timing is counted in ticks from the feeding, so
 * added ticks shift the later checks.
 */
#include "content/SuperPowerTrail.h"
#include "core/UIController.h"
#include "player/PlayerManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

class SuperTrail : public GameFixture {
protected:
    void SetUp() override {
        boot();
        trail = rt.scene().findObjectOfType<SuperPowerTrail>();
        ASSERT_NE(trail, nullptr);
    }
    PlayerManager& player() { return *PlayerManager::Instance(); }
    SuperPowerTrail* trail = nullptr;
};

TEST_F(SuperTrail, ARunnerWithoutSuperPowerLeavesNoTrail) {
    UIController::Instance()->OpenInGame();
    tick(60);
    EXPECT_EQ(trail->visibleQuads(), 0);
    EXPECT_FALSE(trail->halo->isPlaying());
}

TEST_F(SuperTrail, SuperPowerGlowsAndLaysATrailBehindTheRunnerThatEmptiesWhenItEnds) {
    UIController::Instance()->OpenInGame();
    for (int i = 0; i < 30; ++i) player().GrapFood(1);
    tick(30);
    ASSERT_TRUE(player().isSuperPower);
    EXPECT_TRUE(trail->halo->isPlaying());
    EXPECT_GE(trail->visibleQuads(), 4);
    const float runner = player().transform().position().z;
    for (const auto& q : trail->quads) {
        if (!q->gameObject().activeSelf()) continue;
        EXPECT_LT(q->transform().position().z, runner);
    }
    // The power is expected to be over 300 ticks after the feeding. Thirty have passed, and 5 are
    // added as slack, so 275 more are run.
    tick(300 - 30 + 5);
    ASSERT_FALSE(player().isSuperPower);
    EXPECT_FALSE(trail->halo->isPlaying());
    // Quads already laid live on after the power ends, so the wait is one full lifetime plus 2
    // ticks.
    tick(static_cast<int>(trail->settings.lifetime * 60.0F) + 2);
    EXPECT_EQ(trail->visibleQuads(), 0);
}

TEST_F(SuperTrail, EveryStretchOfTheRibbonLiesUnderTwoQuadsSoNoJoinShows) {
    UIController::Instance()->OpenInGame();
    for (int i = 0; i < 30; ++i) player().GrapFood(1);
    tick(30);
    ASSERT_TRUE(player().isSuperPower);
    // Along the track, from the oldest quad's middle to the newest one's: the runner ran straight.
    std::vector<std::pair<float, float>> spans;
    for (const auto& q : trail->quads) {
        if (!q->gameObject().activeSelf()) continue;
        const float z = q->transform().position().z;
        const float half = 0.5F * q->transform().localScale().z;
        spans.emplace_back(z - half, z + half);
    }
    ASSERT_GE(spans.size(), 4U);
    std::sort(spans.begin(), spans.end());
    // The outer halves of the first and last quads have no neighbour to overlap them, so the check
    // runs from middle to middle.
    const float from = 0.5F * (spans.front().first + spans.front().second);
    const float to = 0.5F * (spans.back().first + spans.back().second);
    for (float z = from + 0.05F; z < to - 0.05F; z += 0.1F) {
        const auto under = std::count_if(spans.begin(), spans.end(),
                                         [z](const auto& s) { return s.first <= z && z <= s.second; });
        EXPECT_GE(under, 2) << "at z " << z;
    }
}

TEST(SuperTrailLayers, TwoQuadsLaidOverEachOtherShowTheRibbonsOpacity) {
    for (const float ribbon : {0.0F, 0.25F, 0.6F, 1.0F}) {
        const float one = SuperPowerTrail::layerOpacity(ribbon);
        // Light passes both layers in turn: an opacity of 0.5 each lets 0.5 * 0.5 = 0.25 through,
        // which shows as 0.75.
        EXPECT_NEAR(1.0F - (1.0F - one) * (1.0F - one), ribbon, 1e-5F) << ribbon;
    }
    // Solving for one layer gives 1 - sqrt(1 - ribbon), which has no real value above 1, so inputs
    // outside 0 to 1 must be clamped.
    EXPECT_EQ(SuperPowerTrail::layerOpacity(-0.5F), 0.0F);
    EXPECT_EQ(SuperPowerTrail::layerOpacity(1.5F), 1.0F);
}

}  // namespace

#include "content/SuperPowerTrail.h"
#include "core/UIController.h"
#include "player/PlayerManager.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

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
    tick(300 - 30 + 5);
    ASSERT_FALSE(player().isSuperPower);
    EXPECT_FALSE(trail->halo->isPlaying());
    tick(static_cast<int>(trail->settings.lifetime * 60.0F) + 2);
    EXPECT_EQ(trail->visibleQuads(), 0);
}

}  // namespace

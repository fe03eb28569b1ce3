/*
 * Plays battles tick by tick and checks what the screen shows: the gauge, the slap button and the
 * HUD, the camera's framing on either turn, and the flight of the knocked-out boss. The helpers
 * seen, inView and hides work out the projection by hand from the camera's transform. The boss's
 * stats are set before a battle starts: with 1 as the second argument a single slap ends the
 * battle, with 1000 the boss survives to take its turn.
 */
#include "BattleFixture.h"

#include "battle/SlapButton.h"
#include "engine/scene/RailCamera.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace {

using BattleView = BattleFixture;

// Half extents of the view at depth 1: tan 30 is about 0.577 upwards, and 1080/1920 of that, about
// 0.325, sideways. At depth 10 a point may lie 5.77 above the axis or 3.25 beside it.
const float kHalfHeight = std::tan(glm::radians(30.0F));
const float kHalfWidth = kHalfHeight * 1080.0F / 1920.0F;

// `point` in the camera's frame: x right, y up, z the depth.
glm::vec3 seen(const engine::Transform& camera, glm::vec3 point) {
    return glm::inverse(camera.rotation()) * (point - camera.position());
}

// Whether `point` lies inside the view of a 60 degree camera on the portrait reference canvas.
bool inView(const engine::Transform& camera, glm::vec3 point) {
    const glm::vec3 d = seen(camera, point);
    // The depth test comes first: it keeps the divisions away from zero and rejects points behind
    // the camera, whose quotients could otherwise pass.
    return d.z > 0.0F && std::abs(d.y / d.z) <= kHalfHeight && std::abs(d.x / d.z) <= kHalfWidth;
}

// Whether the nearer of two fighters `width` wide covers the middle of the farther one on screen.
bool hides(const engine::Transform& camera, glm::vec3 a, glm::vec3 b, float width) {
    const glm::vec3 da = seen(camera, a);
    const glm::vec3 db = seen(camera, b);
    const glm::vec3& near = da.z < db.z ? da : db;
    // Only the sideways gap counts. Half the width shrinks with the nearer fighter's depth: 1 wide
    // at depth 10 covers 0.05 to each side.
    return std::abs(da.x / da.z - db.x / db.z) < 0.5F * width / near.z;
}

TEST_F(BattleView, TheGaugeAndTheSlapButtonShowOnlyWhileTheyCanBeUsed) {
    bossStats(5, 1000);
    const auto gauge = [&] { return battle->powerBar->gameObject().activeInHierarchy(); };
    const auto button = [&] { return ui().slapBtn->gameObject().activeInHierarchy(); };
    startBattle();
    EXPECT_FALSE(gauge());  // the approach
    EXPECT_FALSE(button());
    tick(kTurnOpensTicks);
    EXPECT_TRUE(gauge());
    EXPECT_TRUE(button());
    EXPECT_EQ(SlapButton::Caption(), "SLAP!");
    slap(0.0F);
    EXPECT_FALSE(button());  // the slap is on its way
    ASSERT_TRUE(tickUntil([&] { return !battle->isMyTurn; }, 300));
    EXPECT_FALSE(gauge());
    EXPECT_FALSE(button());
    ASSERT_TRUE(tickUntil([&] { return battle->isMyTurn; }, 300));
    EXPECT_TRUE(gauge());
    EXPECT_TRUE(button());
}

TEST_F(BattleView, TheBattleHudLeavesTheScreenToTheKnockedOutBossFlight) {
    bossStats(5, 1);
    openFirstTurn();
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 120));
    EXPECT_FALSE(ui().battlePanel->activeInHierarchy());
}

TEST_F(BattleView, TheCameraFramesBothFightersUnhiddenOnEachTurnAtAnySize) {
    for (int food : {0, 15, 50}) {
        bossStats(5, 1000);
        rebuildLevel();
        player().foodPoint = food;
        player().OnFoodPointChange();
        openFirstTurn();
        const float size = player().transform().localScale().x;
        const auto framed = [&](const char* turn) {
            const engine::Transform& camera = battle->dollyCamera->transform();
            // A failed ASSERT returns from the lambda only, so the steps after the call still run.
            ASSERT_TRUE(battle->dollyCamera->gameObject().activeInHierarchy()) << turn;
            const glm::vec3 up(0.0F, size, 0.0F);
            for (const engine::Transform* fighter : {&player().transform(), &boss().transform()}) {
                const glm::vec3 feet = fighter->position();
                EXPECT_TRUE(inView(camera, feet)) << turn << " food " << food;
                EXPECT_TRUE(inView(camera, feet + 2.0F * up)) << turn << " food " << food;
            }
            EXPECT_FALSE(hides(camera, player().transform().position() + up, boss().transform().position() + up, size))
                << turn << " food " << food;
        };
        framed("the player's turn");
        slap(0.0F);
        ASSERT_TRUE(tickUntil([&] { return !battle->isMyTurn; }, 300));
        tick();
        framed("the boss's turn");
    }
}

TEST_F(BattleView, TheKnockedOutBossFliesAsOneFigure) {
    bossStats(5, 1);
    openFirstTurn();
    const engine::GameObject& doll = *boss().ragdoll;
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->bossLaunched(); }, 120));
    const engine::GameObject& trunk = doll.child(2);
    // Distances from the trunk at launch; the same parts are measured again in flight, in the same
    // child order.
    std::vector<float> rest;
    for (std::size_t i = 0; i < doll.childCount(); ++i) {
        rest.push_back(glm::distance(doll.child(i).transform().position(), trunk.transform().position()));
    }
    const glm::vec3 start = trunk.transform().position();
    tick(60);
    // A doll that stayed put would pass the limb check below, so real travel is required first.
    ASSERT_GT(glm::distance(trunk.transform().position(), start), 5.0F);  // it is flying
    // The slack grows with the player's scale.
    const float limb = 0.8F * player().transform().localScale().x;
    for (std::size_t i = 0; i < doll.childCount(); ++i) {
        const float now = glm::distance(doll.child(i).transform().position(), trunk.transform().position());
        EXPECT_LE(now, rest[i] + limb) << doll.child(i).name();
    }
}

}  // namespace

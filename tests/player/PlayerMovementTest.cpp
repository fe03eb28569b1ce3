#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "player/PlayerMovement.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0F / 60.0F;

// The movement step alone on a bare object: no mover, so displacements apply as given.
class Movement : public ::testing::Test {
protected:
    Movement() {
        game = &rt.scene().createObject("Game").addComponent<GameManager>();
        game->gameStates = GameStates::Ingame;
        engine::GameObject& obj = rt.scene().createObject("Player");
        player = &obj.addComponent<PlayerManager>();
        move = &obj.addComponent<PlayerMovement>();
        move->playerManager = engine::Handle<PlayerManager>(player);
    }

    void hold(float x, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            move->Step({!held_, false, true, x}, kDt);
            held_ = true;
        }
    }
    void release(float x) {
        move->Step({false, true, false, x}, kDt);
        held_ = false;
    }
    glm::vec3 pos() const { return move->transform().position(); }

    engine::Runtime rt;
    GameManager* game = nullptr;
    PlayerManager* player = nullptr;
    PlayerMovement* move = nullptr;
    bool held_ = false;
};

TEST_F(Movement, ForwardStepRampsToItsCapWhileHeldAndStopsOnRelease) {
    hold(500.0F);
    EXPECT_FLOAT_EQ(move->zAxis, kDt);
    hold(500.0F, 29);
    EXPECT_NEAR(move->zAxis, 0.5F, 1e-4F);
    hold(500.0F, 10);
    EXPECT_FLOAT_EQ(move->zAxis, 0.5F);
    const float z = pos().z;
    release(500.0F);
    move->Step({false, false, false, 500.0F}, kDt);
    EXPECT_EQ(pos().z, z);
    hold(500.0F);
    EXPECT_FLOAT_EQ(move->zAxis, 0.5F);  // never drops back
    EXPECT_FLOAT_EQ(pos().z, z + 0.5F);
}

TEST_F(Movement, UnevenTicksRampByTheTimeThatPassedButStepPerTick) {
    const float dts[] = {0.005F, 0.03F, 0.011F, 0.05F, 0.002F};
    float elapsed = 0.0F;
    float travelled = 0.0F;
    for (float dt : dts) {
        move->Step({!held_, false, true, 500.0F}, dt);
        held_ = true;
        elapsed += dt;
        travelled += elapsed;  // the step is the ramp so far, however long the tick
    }
    EXPECT_NEAR(move->zAxis, elapsed, 1e-6F);
    EXPECT_NEAR(pos().z, travelled, 1e-5F);
    // Sideways speed is per second: a long tick steps further, up to what the drag asked for.
    hold(500.0F);
    const float before = pos().x;
    move->Step({false, false, true, 545.0F}, 0.1F);
    EXPECT_NEAR(pos().x - before, std::min(1.0F, move->speedmoveHozi * 0.1F), 1e-5F);
}

TEST_F(Movement, DragsArePaidOutAtAGrowingSideSpeed) {
    hold(500.0F);
    hold(590.0F);  // 90 px right: 2 units
    EXPECT_FLOAT_EQ(move->maxSpeedHori, 16.0F);
    EXPECT_FLOAT_EQ(move->kIncreaseSpeedHori, 2.0F);
    EXPECT_FLOAT_EQ(move->speedmoveHozi, 1.6F);  // 0.8 of the increment at the start of a drag
    EXPECT_NEAR(move->xAxis, 2.0F - 1.6F * kDt, 1e-5F);
    const float before = pos().x;
    hold(590.0F, 60);
    EXPECT_NEAR(pos().x - before, 2.0F - 1.6F * kDt, 1e-4F);
    EXPECT_EQ(move->xAxis, 0.0F);
}

TEST_F(Movement, ATinyDragUsesTheLightDragSpeed) {
    hold(500.0F);
    const float before = pos().x;
    hold(501.0F);
    EXPECT_FLOAT_EQ(move->maxSpeedHori, 11.0F);
    EXPECT_FLOAT_EQ(move->kIncreaseSpeedHori, 0.8F);
    EXPECT_NEAR(pos().x - before, std::min(1.0F / 45.0F, 0.8F * kDt), 1e-6F);
}

TEST_F(Movement, SideStepsNeverExceedTheirLimit) {
    move->speedmoveHozi = 1000.0F;  // far beyond any cap
    hold(0.0F);
    const float before = pos().x;
    hold(1000.0F);
    EXPECT_LE(pos().x - before, 5.5F + 1e-5F);
}

TEST_F(Movement, YawFollowsTheDragAndStraightensWhenReleased) {
    hold(500.0F);
    hold(600.0F);
    EXPECT_FLOAT_EQ(move->CurrRotationY, 70.0F);
    EXPECT_FLOAT_EQ(move->currRotation.y, 120.0F * kDt);
    move->currRotation.y = 30.0F;
    release(600.0F);
    EXPECT_FLOAT_EQ(move->currRotation.y, 30.0F - 150.0F * kDt);
}

TEST_F(Movement, TurningBackClearsTheDragAndSnapsTheYaw) {
    hold(500.0F);
    hold(680.0F);  // 4 units right, paid out over many ticks
    ASSERT_GT(move->xAxis, 0.0F);
    LogCapture log;
    hold(670.0F);  // now left
    EXPECT_TRUE(log.contains("checkrun: change dir2"));
    EXPECT_LT(move->CurrRotationY, 0.0F);
    // From +2 toward a negative target across straight ahead: 360 degrees a second.
    EXPECT_FLOAT_EQ(move->currRotation.y, 2.0F - 360.0F * kDt);
}

TEST_F(Movement, SuperPowerRunsOnItsOwnAndOutsideTheRunNothingMoves) {
    player->isSuperPower = true;
    move->Step({false, false, false, 0.0F}, kDt);
    EXPECT_FLOAT_EQ(pos().z, 0.7F);
    game->gameStates = GameStates::Battle;
    hold(900.0F, 5);
    EXPECT_FLOAT_EQ(pos().z, 0.7F);
    EXPECT_EQ(pos().x, 0.0F);
}

// Run and Idle last 0.6 s and 2 s: the fade between them is a tenth of a second either way.
TEST_F(Movement, RunAndIdleFadeInATenthOfASecondWhateverTheirLength) {
    engine::GameObject& body = rt.scene().createObject("Body", &move->gameObject());
    engine::AnimatorControllerDef clips;
    for (auto [name, length] : {std::pair{"Idle", 2.0F}, std::pair{"Run", 0.6F}}) {
        engine::AnimatorStateDef state;
        state.name = name;
        state.length = length;
        clips.states.push_back(state);
    }
    auto& animator = body.addComponent<engine::Animator>(clips);
    auto& handle = body.addComponent<PlayerAnimationHandle>();
    handle.animator = engine::Handle<engine::Animator>(animator);
    player->playerAnimation = engine::Handle<PlayerAnimationHandle>(handle);
    rt.tick(kDt);  // the body's first frame puts it in Idle
    const auto halfway = [&] {
        for (int i = 0; i < 3; ++i) rt.tick(kDt);
        return animator.fadeWeight();
    };
    hold(500.0F);
    EXPECT_EQ(animator.currentState(), "Run");
    EXPECT_NEAR(halfway(), 0.5F, 1e-3F);
    release(500.0F);
    EXPECT_EQ(animator.currentState(), "Idle");
    EXPECT_NEAR(halfway(), 0.5F, 1e-3F);
}

}  // namespace

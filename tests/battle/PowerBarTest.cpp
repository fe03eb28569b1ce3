/*
 * Checks the swinging gauge: its speed by level, how it turns at the ends, and how it freezes and
 * resumes. The first tests need no scene, while the fixture builds a gauge with an arrow and ticks
 * the engine. Speed is taken from the level when the gauge appears, so the level is set before the
 * gauge is created or shown again.
 */
#include "battle/PowerBar.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "save/GameRes.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(PowerBarSpeed, FasterWithTheLevelUpToTheCap) {
    // The rows fit 80 + 2 * level, held at 180: level 49 gives 178, level 50 reaches the cap and
    // level 200 stays there.
    const std::pair<int, float> cases[] = {{1, 82.0F}, {49, 178.0F}, {50, 180.0F}, {200, 180.0F}};
    for (const auto& [level, speed] : cases) EXPECT_EQ(PowerBar::SpeedFor(level), speed) << level;
}

TEST(PowerBarSwing, TurnsOnlyOnceItHasPassedAnEnd) {
    // One 0.05 s step at 180 degrees per second is 9 degrees.
    struct Case {
        float from;
        bool right;
        float to;
        bool rightAfter;
    };
    // The turn is decided on the angle before the step. From 88 the needle is still short of the
    // end and moves on to 97; the next step sees 97, turns and goes back to 88.
    const Case cases[] = {
        {88.0F, true, 97.0F, true},     // below the end: overshoots by most of a step
        {97.0F, true, 88.0F, false},    // past it: turns back
        {89.0F, false, 80.0F, false},   // already heading back
        {-89.0F, false, -80.0F, true},  // the far end turns at once
        {-95.0F, true, -86.0F, true},
    };
    for (const Case& c : cases) {
        PowerBar bar;
        // This bar has no scene and no arrow, so speed, angle and direction are set by hand.
        bar.speed = 180.0F;
        bar.currentPoint = c.from;
        bar.isRight = c.right;
        bar.Swing(0.05F);
        EXPECT_FLOAT_EQ(bar.currentPoint, c.to) << c.from;
        EXPECT_EQ(bar.isRight, c.rightAfter) << c.from;
    }
}

class PowerBarGauge : public GameFixture {
protected:
    PowerBar& make() {
        engine::GameObject& gauge = rt.scene().createObject("Gauge");
        engine::GameObject& needle = rt.scene().createObject("Arrow", &gauge);
        PowerBar& bar = gauge.addComponent<PowerBar>();
        // The arrow is attached after the component, so it is first needed on a tick and not at
        // creation.
        bar.arrow = engine::Handle<engine::GameObject>(needle);
        return bar;
    }
};

TEST_F(PowerBarGauge, ANewGaugeSwingsFromTheCentreTowardsNegativeAnglesAndTurnsTheArrow) {
    GameRes::Level = 1;
    PowerBar& bar = make();
    EXPECT_EQ(bar.speed, 82.0F);
    rt.tick(0.5F);
    EXPECT_FLOAT_EQ(bar.currentPoint, -41.0F);
    // Half a second at 82 degrees per second is -41, which the transform reports as 319.
    EXPECT_NEAR(bar.arrow->transform().localEulerAngles().z, 360.0F - 41.0F, 1e-3F);
    float lowest = 0.0F;
    float highest = 0.0F;
    // Thirty seconds cover several full swings, so both ends are reached. Each may be passed by at
    // most one step, 82 * 0.05 = 4.1 degrees.
    for (int i = 0; i < 600; ++i) {
        rt.tick(0.05F);
        lowest = std::min(lowest, bar.currentPoint);
        highest = std::max(highest, bar.currentPoint);
    }
    EXPECT_LE(lowest, -89.0F);
    EXPECT_GE(lowest, -89.0F - 82.0F * 0.05F);
    EXPECT_GE(highest, 89.0F);
    EXPECT_LE(highest, 89.0F + 82.0F * 0.05F);
}

TEST_F(PowerBarGauge, AFrozenGaugeShownAgainContinuesFromItsAngleAtTheNewSpeed) {
    GameRes::Level = 1;
    PowerBar& bar = make();
    bar.currentPoint = 40.0F;
    bar.isRight = true;
    bar.isStop = true;
    rt.tick(0.5F);
    EXPECT_EQ(bar.currentPoint, 40.0F);
    bar.gameObject().setActive(false);
    GameRes::Level = 50;
    // Showing the gauge again refreshes the speed but keeps the angle, the direction and the stop
    // flag.
    bar.gameObject().setActive(true);
    EXPECT_EQ(bar.speed, 180.0F);
    rt.tick(0.5F);
    EXPECT_EQ(bar.currentPoint, 40.0F);
    bar.isStop = false;
    rt.tick(0.1F);
    // 40 + 180 * 0.1 = 58, still heading right.
    EXPECT_FLOAT_EQ(bar.currentPoint, 58.0F);
    EXPECT_TRUE(bar.isRight);
}

}  // namespace

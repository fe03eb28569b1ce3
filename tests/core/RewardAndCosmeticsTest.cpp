/*
 * Checks three static calculations directly, with no scene or runtime behind them: the coins paid
 * for a finished level, the fill of the track gauge, and a stepping value that restarts at zero.
 */
#include "core/GameManager.h"
#include "core/RainbowShaderGraph.h"
#include "core/UIController.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(LevelReward, FollowsLevelAndGoldBonusInIntegerSteps) {
    struct Case {
        int level;
        int goldBonus;
        int win;
        int loss;
    };
    // The rows fit 100 + level * (goldBonus / 10 * 10) for a win and 60% of that for a loss: level
    // 200 with bonus 19 gives 100 + 200 * 10 = 2100, and 1260.
    const Case cases[] = {
        {4, 25, 180, 108}, {1, 10, 110, 66},   {1, 9, 100, 60},       {37, 9, 100, 60},
        {1, 11, 110, 66},  {10, 20, 300, 180}, {200, 19, 2100, 1260},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UIController::LevelReward(c.level, c.goldBonus, true), c.win) << c.level << "/" << c.goldBonus;
        EXPECT_EQ(UIController::LevelReward(c.level, c.goldBonus, false), c.loss) << c.level << "/" << c.goldBonus;
    }
}

TEST(TrackGauge, RunsFromStartToTheEndOfTheLastModule) {
    EXPECT_EQ(GameManager::trackProgress(0.0F, 500), 0.0F);
    EXPECT_EQ(GameManager::trackProgress(250.0F, 500), 0.5F);
    EXPECT_EQ(GameManager::trackProgress(500.0F, 500), 1.0F);
    EXPECT_EQ(GameManager::trackProgress(530.0F, 500), 1.0F);  // the arena lies past the track
    EXPECT_EQ(GameManager::trackProgress(-3.0F, 500), 0.0F);
    EXPECT_EQ(GameManager::trackProgress(10.0F, 0), 0.0F);  // nothing built yet
}

TEST(RainbowShaderGraph, StepsPerTickAndWrapsPastOne) {
    const auto run = [](float speed, int steps) {
        std::vector<float> out;
        float v = 0.0F;
        for (int i = 0; i < steps; ++i) out.push_back(v = RainbowShaderGraph::nextValue(v, speed));
        return out;
    };
    // Exactly 1 is still returned; the step after it restarts at 0 without carrying the excess, so
    // 1.0 + 0.25 gives 0.0 and not 0.25.
    EXPECT_EQ(run(0.25F, 6), (std::vector<float>{0.25F, 0.5F, 0.75F, 1.0F, 0.0F, 0.25F}));
    EXPECT_EQ(run(1.0F, 4), (std::vector<float>{1.0F, 0.0F, 1.0F, 0.0F}));
}

}  // namespace

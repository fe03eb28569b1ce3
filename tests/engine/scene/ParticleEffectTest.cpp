/*
 * Plays a ParticleEffect through scene ticks of a quarter second and checks its playing state and
 * elapsed time, once as a burst that ends by itself and once as a loop that needs Stop. The steps
 * are exact in binary, so the times add up without rounding.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/Scene.h"
#include "support/SceneTick.h"

#include <gtest/gtest.h>

namespace {

TEST(ParticleEffect, ABurstPlaysForItsDurationAgainAndAgainAfterWaitingIdle) {
    engine::Scene scene;
    double t = 0;
    auto& fx = scene.createObject("fx").addComponent<engine::ParticleEffect>();
    fx.settings.duration = 0.5F;
    for (int i = 0; i < 4; ++i) tickScene(scene, t, 0.25F);  // idle a while before the first play
    for (int round = 0; round < 2; ++round) {
        fx.Play();
        tickScene(scene, t, 0.25F);
        EXPECT_TRUE(fx.isPlaying());
        EXPECT_FLOAT_EQ(fx.elapsed(), 0.25F);
        // The second tick reaches the duration of 0.5 and ends the burst; elapsed then holds at
        // 0.5 through the idle ticks until Play restarts it from zero.
        tickScene(scene, t, 0.25F);
        EXPECT_FALSE(fx.isPlaying());
        for (int i = 0; i < 3; ++i) tickScene(scene, t, 0.25F);
        EXPECT_FLOAT_EQ(fx.elapsed(), 0.5F);
    }
}

TEST(ParticleEffect, ALoopPlaysUntilStoppedAndStartsOverWhenPlayedAgain) {
    engine::Scene scene;
    double t = 0;
    auto& fx = scene.createObject("fx").addComponent<engine::ParticleEffect>();
    fx.settings.duration = 0.5F;
    fx.settings.loop = true;
    fx.Play();
    for (int i = 0; i < 5; ++i) tickScene(scene, t, 0.25F);
    EXPECT_TRUE(fx.isPlaying());
    // Elapsed time does not wrap at the duration when looping: five ticks give 1.25, two and a
    // half rounds.
    EXPECT_FLOAT_EQ(fx.elapsed(), 1.25F);
    fx.Stop();
    tickScene(scene, t, 0.25F);
    EXPECT_FALSE(fx.isPlaying());
    fx.Play();
    tickScene(scene, t, 0.25F);
    EXPECT_FLOAT_EQ(fx.elapsed(), 0.25F);
}

}  // namespace

/*
 * Pauses and resumes a running level, and checks that time, movement, input and sound stop and
 * return together. Pausing drops a held press, so the runner stands still after resuming until
 * there is a new one. The game resumes either when focus returns or on a tap, and that tap is used
 * up by waking it.
 */
#include "core/UIController.h"
#include "engine/scene/Scene.h"
#include "player/PlayerManager.h"
#include "screens/PausePanel.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>

namespace {

// A running level with a finger held down on the track, away from every button.
class Pause : public GameFixture {
protected:
    static constexpr glm::vec2 kTrack{540.0F, 900.0F};

    void SetUp() override {
        boot();
        UIController::Instance()->OpenInGame();
        rt.input().press(kTrack);
        // Half a second with the press held, so each test starts with the runner already moving.
        tick(30);
    }
    float runnerZ() { return PlayerManager::Instance()->transform().position().z; }
    bool overlayShown() { return rt.scene().findObjectOfType<PausePanel>()->screen->activeInHierarchy(); }
};

TEST_F(Pause, AHeldPressCountsAsReleasedWhenFocusGoes) {
    const float running = runnerZ();
    tick(10);
    ASSERT_GT(runnerZ(), running);  // the held press runs
    rt.setApplicationPaused(true);
    // No frame runs between losing and regaining focus, so the press has to be dropped by the
    // change itself and not by a later update.
    rt.setApplicationPaused(false);
    tick();
    EXPECT_FALSE(rt.input().held());
    const float stopped = runnerZ();
    tick(60);
    EXPECT_EQ(runnerZ(), stopped);
}

TEST_F(Pause, NothingMovesWhilePausedAndATapResumesWithoutActingAsAPress) {
    // A tween and a delayed call join the runner, so that three separate sources of movement and
    // timing are watched at once.
    engine::GameObject& mover = rt.scene().createObject("Mover");
    rt.tweens().move(mover, {0.0F, 10.0F, 0.0F}, 1.0F);
    bool fired = false;
    rt.routines().invoke(*UIController::Instance(), 0.5F, [&fired] { fired = true; });
    tick();
    rt.setApplicationPaused(true);
    EXPECT_TRUE(overlayShown());
    const float z = runnerZ();
    const glm::vec3 tweened = mover.transform().position();
    const double time = rt.clock().time();
    const auto frames = rt.clock().frameCount();
    // Two seconds outlast both the 0.5 s call and the 1 s tween, so either would be seen if it
    // kept running.
    tick(120);
    EXPECT_EQ(runnerZ(), z);
    EXPECT_EQ(mover.transform().position(), tweened);
    EXPECT_FALSE(fired);
    EXPECT_EQ(rt.clock().time(), time);
    EXPECT_EQ(rt.clock().frameCount(), frames);
    EXPECT_TRUE(rt.applicationPaused());

    rt.input().press(kTrack);  // a tap wakes the game
    tick();
    EXPECT_FALSE(rt.applicationPaused());
    EXPECT_FALSE(overlayShown());
    rt.input().release(kTrack);
    tick();
    EXPECT_FALSE(rt.input().held());  // neither the press held before nor the waking tap runs
    // Together with the frames already run, 40 more take the delayed call past its 0.5 s, which
    // shows that it was held back and not lost.
    tick(40);
    EXPECT_EQ(runnerZ(), z);
    EXPECT_TRUE(fired);
    EXPECT_NE(mover.transform().position(), tweened);
}

TEST_F(Pause, RegainedFocusResumesAndHidesTheOverlay) {
    rt.setApplicationPaused(true);
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(rt.sound().paused());
    rt.setApplicationPaused(false);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(rt.sound().paused());
    // Sampled after resuming, so the next frame must move the clock forward again.
    const double time = rt.clock().time();
    tick();
    EXPECT_GT(rt.clock().time(), time);
}

}  // namespace

/*
 * Drives a RoutineScheduler in fixed ticks of a sixtieth of a second and records the tick numbers
 * at which coroutines get to run. The fixture owns the scene, the scheduler and the shared marks;
 * a test starts routines for an owner component, steps the clock and compares marks with the
 * expected ticks. Starting a routine runs it up to its first wait at once, and later parts run
 * inside step.
 */
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::RoutineScheduler;
using engine::WaitSeconds;

struct Owner : engine::Component {};

constexpr float kDt = 1.0F / 60.0F;

struct RoutineFixture : ::testing::Test {
    engine::Scene scene;
    RoutineScheduler routines;
    Owner& owner = scene.createObject("owner").addComponent<Owner>();
    int tick = 0;
    std::vector<int> marks;  // tick numbers at which a routine reached its marks

    // The tick number rises before the routines run, so a mark made during the first step reads 1,
    // and 0 means the routine ran before any step.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            ++tick;
            routines.step(kDt);
            scene.endTick();
        }
    }

    // Marks once on starting and once after each wait, so an undisturbed run leaves repeats + 1
    // marks.
    Routine marker(float seconds, int repeats) {
        marks.push_back(tick);
        for (int i = 0; i < repeats; ++i) {
            co_await WaitSeconds{seconds};
            marks.push_back(tick);
        }
    }
};

TEST_F(RoutineFixture, WaitsResumeOnTheTickTheTimeIsReached) {
    routines.start(owner, marker(1.0F, 2));
    EXPECT_EQ(marks, std::vector<int>{0});  // ran at once up to its first wait
    // 59 ticks stay just short of the one second wait and the 60th reaches it. The second wait
    // counts from tick 60, hence 120.
    step(59);
    EXPECT_EQ(marks.size(), 1U);
    step(1);
    step(60);
    EXPECT_EQ(marks, (std::vector<int>{0, 60, 120}));
    EXPECT_EQ(routines.count(), 0U);
}

TEST_F(RoutineFixture, NextFrameAndZeroWaitResumeOnTheNextTick) {
    // A coroutine lambda reads its captures from the lambda object, not from the coroutine frame,
    // so r must stay alive until the last step.
    auto r = [this]() -> Routine {
        co_await NextFrame{};
        marks.push_back(tick);
        co_await WaitSeconds{0.0F};
        marks.push_back(tick);
    };
    routines.start(owner, r());
    step(3);
    EXPECT_EQ(marks, (std::vector<int>{1, 2}));
}

TEST_F(RoutineFixture, InvokeCallsOnceAfterItsDelay) {
    int calls = 0;
    routines.invoke(owner, 0.5F, [&] { ++calls; });
    step(29);
    EXPECT_EQ(calls, 0);
    step(1);
    EXPECT_EQ(calls, 1);
    step(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutineFixture, EndsWithoutResumingWhenTheOwnerDiesOrIsDeactivated) {
    routines.start(owner, marker(0.1F, 100));
    routines.invoke(owner, 0.1F, [this] { marks.push_back(-1); });
    // The first wait would end around tick 6, so 30 steps give both the marker and the invoked
    // call ample time to show up if they still ran.
    scene.destroy(owner.gameObject());
    step(30);
    EXPECT_EQ(marks, std::vector<int>{0});
    EXPECT_EQ(routines.count(), 0U);

    Owner& other = scene.createObject("other").addComponent<Owner>();
    routines.start(other, marker(0.1F, 100));
    other.gameObject().setActive(false);
    step(30);
    EXPECT_EQ(routines.count(), 0U);
    // The 30 is the mark made at once on starting, before the owner was deactivated; nothing
    // follows it.
    EXPECT_EQ(marks, (std::vector<int>{0, 30}));
}

TEST_F(RoutineFixture, ARoutineMayStopItselfOrStartAnother) {
    RoutineScheduler::Id self = 0;
    auto stopper = [&]() -> Routine {
        // This wait lets start return and fill self before the routine uses it to stop itself.
        co_await NextFrame{};
        routines.stop(self);
        // Stopping does not cut off the code already running: this mark is still made, and the
        // routine ends at its next wait.
        marks.push_back(tick);
        co_await NextFrame{};
        marks.push_back(-1);  // never reached
    };
    self = routines.start(owner, stopper());
    auto starter = [&]() -> Routine {
        co_await NextFrame{};
        routines.start(owner, marker(0.0F, 1));
    };
    routines.start(owner, starter());
    step(4);
    // The started routine runs to its wait at once and resumes one tick later, not in the same step.
    EXPECT_EQ(marks, (std::vector<int>{1, 1, 2}));
    EXPECT_FALSE(routines.isRunning(self));
}

TEST_F(RoutineFixture, StopAllEndsOnlyThatOwnersRoutines) {
    Owner& other = scene.createObject("other").addComponent<Owner>();
    routines.start(owner, marker(1.0F, 1));
    routines.start(other, marker(1.0F, 1));
    routines.stopAll(owner);
    step(60);
    // Both routines mark tick 0 when started; the single 60 belongs to the other owner.
    EXPECT_EQ(marks, (std::vector<int>{0, 0, 60}));
}

}  // namespace

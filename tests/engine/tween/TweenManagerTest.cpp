/*
 * Drives a TweenManager by hand, one fixed step at a time, and reads the results back from scene
 * objects. A test starts tweens on an object or an owning component, advances them with ticks, and
 * checks positions, callback counts and how many tweens are left. The cases cover each kind of
 * tween, delays, loops, killing, and targets destroyed midway. Callbacks capture locals by
 * reference, so a tween has to finish or stop being stepped before those locals go out of scope.
 */
#include "engine/tween/TweenManager.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr float kTick = 1.0F / 60.0F;

// An empty component, there to own value tweens, which are tied to a component and not to a game
// object.
class Owner : public Component {};

class TweenManagerTest : public ::testing::Test {
protected:
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tweens.step(kTick);
    }
    // destroy only asks for the destruction and endTick carries it out, so both are needed before
    // the object is really gone.
    void destroyNow(GameObject& o) {
        scene.destroy(o);
        scene.endTick();
    }
    float x() const { return obj.transform().position().x; }

    Scene scene;
    TweenManager tweens;
    // Must stay below scene, because members are initialised in declaration order and this one
    // calls scene.
    GameObject& obj = scene.createObject("x");
};

// For positions midway through a tween, where rounding is expected. Ends are compared with
// EXPECT_EQ instead.
void expectVec(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4F) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// One way of starting a tween, with the reader for the part of the transform it changes and the
// value that part must end on.
struct KindCase {
    std::string name;
    std::function<TweenRef(TweenManager&, GameObject&)> make;
    std::function<glm::vec3(const GameObject&)> read;
    glm::vec3 expected;
};

TEST_F(TweenManagerTest, EveryKindEndsExactlyOnItsValueAfterItsTicks) {
    // Values for which a + (b - a) * 1 is not b in floats, so an end computed that way shows.
    const glm::vec3 start{0.7F, 3.3F, 0.3F};
    const glm::vec3 goal{0.1F, 0.1F, 0.01F};
    const auto pos = [](const GameObject& o) { return o.transform().position(); };
    const auto local = [](const GameObject& o) { return o.transform().localPosition(); };
    const auto scl = [](const GameObject& o) { return o.transform().localScale(); };
    const std::vector<KindCase> table = {
        {"move", [&](TweenManager& t, GameObject& o) { return t.move(o, goal, 1.0F); }, pos, goal},
        {"moveLocal", [&](TweenManager& t, GameObject& o) { return t.moveLocal(o, goal, 1.0F); }, local, goal},
        {"moveBy", [&](TweenManager& t, GameObject& o) { return t.moveBy(o, goal, 1.0F); }, pos, start + goal},
        {"moveAxis",
         [](TweenManager& t, GameObject& o) { return t.moveAxis(o, Axis::Y, 0.1F, 1.0F); },
         pos,
         {start.x, 0.1F, start.z}},
        {"moveLocalAxis",
         [](TweenManager& t, GameObject& o) { return t.moveLocalAxis(o, Axis::Z, 0.01F, 1.0F); },
         local,
         {start.x, start.y, 0.01F}},
        {"scale", [](TweenManager& t, GameObject& o) { return t.scale(o, 0.1F, 1.0F); }, scl, glm::vec3(0.1F)},
        {"scaleVector", [&](TweenManager& t, GameObject& o) { return t.scale(o, goal, 1.0F); }, scl, goal},
        {"scaleAxis",
         [](TweenManager& t, GameObject& o) { return t.scaleAxis(o, Axis::X, 0.03F, 1.0F); },
         scl,
         {0.03F, 1.0F, 1.0F}},
        {"jump", [&](TweenManager& t, GameObject& o) { return t.jump(o, goal, 2.0F, 3, 1.0F); }, pos, goal},
        {"path",
         [&](TweenManager& t, GameObject& o) {
             // The first waypoint is far off the straight line, so the end is reached by way of a
             // real detour.
             return t.path(o, {{5, 5, 5}, goal}, 1.0F, PathType::Smooth);
         },
         pos, goal},
    };
    for (const KindCase& c : table) {
        SCOPED_TRACE(c.name);
        GameObject& o = scene.createObject(c.name);
        // Only the position is set; the scale stays at 1, which is why scaleAxis expects 1 on its
        // other two axes.
        o.transform().setPosition(start);
        int completions = 0;
        const TweenRef ref = c.make(tweens, o).setEase(Ease::InOutSine).onComplete([&] { ++completions; });
        // One tick short of the end the value must still differ from the goal. Sixty float steps
        // of 1/60 need not add up to exactly 1, yet tick 60 has to be the one that completes.
        ticks(59);
        EXPECT_NE(c.read(o), c.expected);
        EXPECT_TRUE(ref.isActive());
        ticks(1);
        EXPECT_EQ(c.read(o), c.expected);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(ref.isActive());
        // Further ticks must neither repeat the completion nor write the value again.
        ticks(10);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(c.read(o), c.expected);
    }
    EXPECT_EQ(tweens.count(), 0U);
}

TEST_F(TweenManagerTest, DefaultEaseIsOutQuadAndOnUpdateRunsEveryAdvancingStep) {
    int updates = 0;
    tweens.moveAxis(obj, Axis::X, 1.0F, 1.0F).onUpdate([&] { ++updates; });
    // Halfway through, OutQuad gives 1 - 0.5 * 0.5 = 0.75, where a linear default would give 0.5.
    ticks(30);
    EXPECT_NEAR(x(), 0.75F, 1e-4F);
    EXPECT_EQ(updates, 30);
    // 70 ticks have now run, but the tween took 60. The finishing step counts as an update and the
    // ten after it do not.
    ticks(40);
    EXPECT_EQ(updates, 60);
}

TEST_F(TweenManagerTest, AxisTweensOnOneObjectLeaveEachOtherAlone) {
    tweens.moveAxis(obj, Axis::X, 2.0F, 1.0F);
    // Ends at tick 30 while the X tween runs on to tick 60. A tween that wrote the whole position
    // would overwrite the other's axis.
    tweens.moveAxis(obj, Axis::Y, -3.0F, 0.5F);
    ticks(60);
    EXPECT_EQ(obj.transform().position(), glm::vec3(2.0F, -3.0F, 0.0F));
}

TEST_F(TweenManagerTest, DelayHoldsStillAndTheStartIsReadWhenItEnds) {
    int updates = 0;
    tweens.moveAxis(obj, Axis::X, 10.0F, 1.0F).setDelay(0.5F).setEase(Ease::Linear).onUpdate([&] { ++updates; });
    ticks(15);
    obj.transform().setPosition({4.0F, 0.0F, 0.0F});  // moved by someone else while the tween waits
    // This makes 29 of the 30 ticks of delay, so the tween has not touched the object or called
    // onUpdate.
    ticks(14);
    EXPECT_EQ(x(), 4.0F);
    EXPECT_EQ(updates, 0);
    ticks(1);  // the delay ends
    EXPECT_NEAR(x(), 4.0F, 1e-3F);
    // Halfway from 4 to 10 is 7. A start read when the tween was created would be 0 and give 5
    // here.
    ticks(30);
    EXPECT_NEAR(x(), 7.0F, 1e-3F);
    ticks(30);
    EXPECT_EQ(x(), 10.0F);
    EXPECT_EQ(tweens.count(), 0U);
}

TEST_F(TweenManagerTest, ZeroDurationCompletesOnTheFirstStepAfterItsDelay) {
    int done = 0;
    tweens.moveAxis(obj, Axis::X, 3.0F, 0.0F).onComplete([&] { ++done; });
    tweens.step(0.0F);  // paused game time moves nothing
    EXPECT_EQ(done, 0);
    ticks(1);
    EXPECT_EQ(x(), 3.0F);
    EXPECT_EQ(done, 1);

    tweens.moveAxis(obj, Axis::X, 5.0F, 0.0F).setDelay(0.25F).onComplete([&] { ++done; });
    // The delay of 0.25 seconds is 15 ticks, so after 14 the count still stands at the first
    // tween's completion.
    ticks(14);
    EXPECT_EQ(done, 1);
    ticks(1);
    EXPECT_EQ(x(), 5.0F);
    EXPECT_EQ(done, 2);
}

// loops is the total number of passes, so lastTick is 60 times loops. A Yoyo with an even count
// ends back at its start, one with an odd count at its goal.
struct LoopCase {
    LoopType type;
    int loops;
    std::vector<std::pair<int, float>> checks;  // (tick, x) along the way
    int lastTick;
    float end;
};

TEST_F(TweenManagerTest, LoopsRestartOrYoyoAndCompleteOnceAfterTheLast) {
    // A tick on the boundary between passes belongs to the next pass: Restart reads 0 at tick 60,
    // not 1. Yoyo at tick 75 is a quarter of the way back, at 0.75.
    const LoopCase table[] = {
        {LoopType::Restart, 3, {{30, 0.5F}, {60, 0.0F}, {90, 0.5F}, {150, 0.5F}}, 180, 1.0F},
        {LoopType::Yoyo, 2, {{30, 0.5F}, {60, 1.0F}, {75, 0.75F}, {90, 0.5F}}, 120, 0.0F},
        {LoopType::Yoyo, 3, {{60, 1.0F}, {120, 0.0F}, {150, 0.5F}}, 180, 1.0F},
    };
    for (const LoopCase& c : table) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " x" << c.loops);
        GameObject& o = scene.createObject("looper");
        int done = 0;
        tweens.moveAxis(o, Axis::X, 1.0F, 1.0F).setEase(Ease::Linear).setLoops(c.loops, c.type).onComplete([&] { ++done; });
        int tick = 0;
        for (const auto& [at, expected] : c.checks) {
            // The checks hold absolute ticks, so only the difference from the last one is run.
            // They must be in rising order.
            ticks(at - tick);
            tick = at;
            EXPECT_NEAR(o.transform().position().x, expected, 1e-3F) << "tick " << at;
        }
        // Stops one tick before the end, to show that the passes in between did not call
        // onComplete.
        ticks(c.lastTick - 1 - tick);
        EXPECT_EQ(done, 0);
        ticks(1);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(o.transform().position().x, c.end);
        ticks(120);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenManagerTest, LeftoverTimeIsCarriedIntoTheNextPass) {
    int done = 0;
    tweens.moveAxis(obj, Axis::X, 1.0F, 1.0F).setEase(Ease::Linear).setLoops(2).onComplete([&] { ++done; });
    // Three steps make 1.2 seconds: one full pass and 0.2 of the next. Dropping the remainder at
    // the boundary would leave x at 0.
    for (int i = 0; i < 3; ++i) tweens.step(0.4F);
    EXPECT_NEAR(x(), 0.2F, 1e-4F);
    tweens.step(0.4F);
    tweens.step(0.4F);
    EXPECT_EQ(x(), 1.0F);
    EXPECT_EQ(done, 1);
    // One long step may run through several passes.
    tweens.moveAxis(obj, Axis::X, 0.0F, 0.1F).setEase(Ease::Linear).setLoops(4, LoopType::Yoyo).onComplete([&] { ++done; });
    // 0.25 seconds covers two passes of 0.1 and half of the third, which runs from 1 towards 0, so
    // x is 0.5. The next step overshoots the rest, and the fourth pass ends back at 1.
    tweens.step(0.25F);
    EXPECT_NEAR(x(), 0.5F, 1e-4F);
    tweens.step(1.0F);
    EXPECT_EQ(x(), 1.0F);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenManagerTest, EndlessLoopsNeverComplete) {
    bool done = false;
    int updates = 0;
    const TweenRef ref =
        tweens.moveAxis(obj, Axis::X, 1.0F, 0.5F).setLoops(-1, LoopType::Yoyo).onUpdate([&] { ++updates; }).onComplete([&] {
            done = true;
        });
    // Seeded the wrong way round so that the first sample replaces both. That sample is already
    // about 0.066, so a lowest value under 0.01 can only come from a pass running back.
    float lowest = 1.0F;
    float highest = 0.0F;
    // 6000 ticks are 100 seconds, or 200 passes of half a second.
    for (int i = 0; i < 6000; ++i) {
        tweens.step(kTick);
        lowest = std::min(lowest, x());
        highest = std::max(highest, x());
    }
    EXPECT_FALSE(done);
    EXPECT_TRUE(ref.isActive());
    EXPECT_EQ(updates, 6000);
    EXPECT_GE(lowest, 0.0F);
    EXPECT_LE(highest, 1.0F);
    EXPECT_GT(highest, 0.99F);
    EXPECT_LT(lowest, 0.01F);
}

TEST_F(TweenManagerTest, DestroyedTargetEndsItsTweensSilently) {
    GameObject& doomed = scene.createObject("doomed");
    GameObject& pending = scene.createObject("pending");
    bool called = false;
    const auto mark = [&] { called = true; };
    const TweenRef a = tweens.move(doomed, {5, 0, 0}, 1.0F).onUpdate(mark).onComplete(mark);
    // With no duration this one would complete on the very next step, so it shows that the target
    // is checked before a tween is finished.
    tweens.scale(doomed, 3.0F, 0.0F).onComplete(mark);
    tweens.move(pending, {5, 0, 0}, 1.0F).onUpdate(mark).onComplete(mark);
    tweens.move(obj, {1, 0, 0}, 1.0F);
    destroyNow(doomed);
    scene.destroy(pending);  // destruction asked for, not yet carried out
    ticks(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(a.isActive());
    // The tween on obj is the one left. Those on pending ended too, although its destruction had
    // only been asked for.
    EXPECT_EQ(tweens.count(), 1U);
    a.kill(true);  // a ref to a dead tween is harmless
    EXPECT_FALSE(called);
}

TEST_F(TweenManagerTest, KillStopsWithoutCallbacksOrCompletesWhenAsked) {
    bool called = false;
    const TweenRef ref = tweens.moveAxis(obj, Axis::X, 1.0F, 1.0F).onUpdate([&] { called = true; }).onComplete([&] {
        called = true;
    });
    ticks(30);
    // The 30 ticks above already ran onUpdate, so the flag is cleared to watch what happens from
    // the kill onwards.
    called = false;
    const float held = x();
    tweens.kill(ref.id());
    ticks(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(x(), held);
    EXPECT_EQ(tweens.count(), 0U);

    // Completing a tween still in its delay reads its start then lands on its end.
    int done = 0;
    // moveBy makes the end depend on the start: it must read the held position before landing, or
    // x would not be held + 2.
    const TweenRef waiting = tweens.moveBy(obj, {2, 0, 0}, 1.0F).setDelay(5.0F).onComplete([&] { ++done; });
    waiting.kill(true);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(x(), held + 2.0F);
    waiting.kill(true);
    EXPECT_EQ(done, 1);
}

TEST_F(TweenManagerTest, AStaleRefNeverReachesTheTweenThatReusedItsStorage) {
    // Zero duration makes this tween finish on the next tick, so its storage is free before fresh
    // is created.
    const TweenRef old = tweens.moveAxis(obj, Axis::X, 1.0F, 0.0F);
    ticks(1);
    const TweenRef fresh = tweens.moveAxis(obj, Axis::X, 2.0F, 1.0F);
    EXPECT_NE(old.id(), fresh.id());
    old.kill();
    // Each call would spoil fresh if it got through: a delay of 3 seconds would keep it from
    // reaching 2 within 60 ticks, and the callback fails the test.
    old.setDelay(3.0F).setEase(Ease::InBack).onComplete([] { FAIL(); });
    EXPECT_FALSE(old.isActive());
    EXPECT_TRUE(fresh.isActive());
    ticks(60);
    EXPECT_EQ(x(), 2.0F);
    // A default-constructed ref belongs to no tween, and its calls do nothing.
    EXPECT_FALSE(TweenRef().isActive());
    TweenRef().kill();
}

TEST_F(TweenManagerTest, KillAllTakesOnlyTheTargetsTweens) {
    GameObject& other = scene.createObject("other");
    Owner& owner = obj.addComponent<Owner>();
    tweens.move(obj, {1, 0, 0}, 1.0F);
    tweens.scale(obj, 2.0F, 1.0F);
    const TweenRef value = tweens.value(owner, 0.0F, 1.0F, 1.0F, [](float) {});
    const TweenRef kept = tweens.move(other, {1, 0, 0}, 1.0F);
    // The value tween survives although its owner sits on obj: tweens of an object and those of
    // its components are killed separately. That leaves value and kept.
    tweens.killAll(obj);
    EXPECT_EQ(tweens.count(), 2U);
    EXPECT_TRUE(kept.isActive());
    EXPECT_TRUE(value.isActive());
    tweens.killAll(owner);
    EXPECT_FALSE(value.isActive());
    tweens.clear();
    EXPECT_EQ(tweens.count(), 0U);
}

// Back and forth forever, each leg started from the previous one's onComplete.
struct Shuttle {
    TweenManager& tweens;
    GameObject& obj;
    int legs = 0;
    // The callback captures this, so a Shuttle must stay in place for as long as its tweens are
    // stepped. Comparing to with 1.0F is exact because the legs only use the literals 0 and 1.
    void leg(float to) {
        tweens.moveAxis(obj, Axis::X, to, 0.5F).setEase(Ease::InOutQuad).onComplete([this, to] {
            ++legs;
            leg(to == 1.0F ? 0.0F : 1.0F);
        });
    }
};

TEST_F(TweenManagerTest, TweensChainedFromOnCompleteStartNextStepAndNeverDrift) {
    obj.transform().setPosition({0.0F, 0.0F, 0.0F});
    Shuttle shuttle{tweens, obj};
    shuttle.leg(1.0F);
    // 200 legs of exactly 30 ticks. If a new leg lost or gained a tick at the handover, the error
    // would add up and an assert would stop the loop.
    for (int leg = 1; leg <= 200; ++leg) {
        ticks(30);
        ASSERT_EQ(shuttle.legs, leg);
        // The leg just started has not moved yet: it is first advanced by the next step.
        ASSERT_EQ(x(), leg % 2 == 1 ? 1.0F : 0.0F) << "leg " << leg;
    }
    EXPECT_EQ(tweens.count(), 1U);
}

TEST_F(TweenManagerTest, RotationGoesBeyond360ComponentWise) {
    const glm::quat start = obj.transform().rotation();
    // A full turn ends in the orientation it began with, so blending the two rotations directly
    // would not move at all. The angles themselves have to be interpolated.
    tweens.rotate(obj, {0.0F, 360.0F, 0.0F}, 1.0F).setEase(Ease::Linear);
    const std::pair<int, float> checks[] = {{15, 90.0F}, {30, 180.0F}, {45, 270.0F}};
    int tick = 0;
    for (const auto& [at, yaw] : checks) {
        ticks(at - tick);
        tick = at;
        EXPECT_NEAR(obj.transform().eulerAngles().y, yaw, 0.05F) << at;
    }
    ticks(15);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(obj.transform().rotation(), start)), 1.0F, 1e-6F);
    EXPECT_EQ(tweens.count(), 0U);

    tweens.rotateBy(obj, {0.0F, 0.0F, 90.0F}, 0.5F);
    ticks(30);
    // Starts from where the first quarter turn ended, so the two add up to 180.
    tweens.rotateBy(obj, {0.0F, 0.0F, 90.0F}, 0.5F);
    ticks(30);
    EXPECT_NEAR(obj.transform().localEulerAngles().z, 180.0F, 1e-3F);
}

TEST_F(TweenManagerTest, JumpHopsOverTheStraightLineAndLands) {
    obj.transform().setPosition({0.0F, 0.0F, 0.0F});
    const glm::vec3 end{4.0F, 2.0F, -8.0F};
    // Two hops in 60 ticks peak at ticks 15 and 45 and touch the line at tick 30. The height is
    // added to y alone; x and z follow the straight line.
    tweens.jump(obj, end, 3.0F, 2, 1.0F).setEase(Ease::Linear);
    ticks(15);  // middle of the first hop: a quarter of the way, at its peak
    expectVec(obj.transform().position(), {1.0F, 0.5F + 3.0F, -2.0F});
    ticks(15);  // between the hops: on the line
    expectVec(obj.transform().position(), {2.0F, 1.0F, -4.0F});
    ticks(15);
    expectVec(obj.transform().position(), {3.0F, 1.5F + 3.0F, -6.0F});
    ticks(15);
    EXPECT_EQ(obj.transform().position(), end);
}

TEST_F(TweenManagerTest, PathRunsThroughItsPointsStraightOrSmooth) {
    const std::vector<glm::vec3> points = {{1, 0, 0}, {1, 1, 0}, {3, 1, 0}};
    for (PathType type : {PathType::Straight, PathType::Smooth}) {
        SCOPED_TRACE(static_cast<int>(type));
        GameObject& o = scene.createObject("walker");
        tweens.path(o, points, 1.0F, type).setEase(Ease::Linear);
        std::vector<glm::vec3> trail;
        for (int i = 0; i < 60; ++i) {
            tweens.step(kTick);
            trail.push_back(o.transform().position());
        }
        EXPECT_EQ(trail.back(), points.back());
        for (const glm::vec3& p : points) {
            float nearest = 1e9F;
            for (const glm::vec3& q : trail) nearest = std::min(nearest, glm::distance(p, q));
            // On the straight path a tick covers 4 / 60, about 0.067, so a sample falls within
            // 0.034 of any point on the way.
            EXPECT_LT(nearest, 0.05F);
        }
        float lowest = 0.0F;
        for (const glm::vec3& q : trail) lowest = std::min(lowest, q.y);
        if (type == PathType::Straight) {
            EXPECT_EQ(lowest, 0.0F);
            expectVec(trail[14], {1.0F, 0.0F, 0.0F});  // constant speed: a quarter of the length
        } else {
            // The smooth curve dips below y = 0 before turning up at the first corner, which the
            // straight legs never do.
            EXPECT_LT(lowest, -0.01F);
        }
    }
}

TEST_F(TweenManagerTest, ValueTweensFeedTheirCallbackAndDieWithTheirOwner) {
    Owner& owner = obj.addComponent<Owner>();
    std::vector<float> seen;
    int done = 0;
    tweens.value(owner, 0.0F, 10.0F, 0.1F, [&](float v) { seen.push_back(v); }).setEase(Ease::Linear).onComplete([&] { ++done; });
    ticks(10);
    // 0.1 seconds is 6 ticks, so the last four of the ten call nothing.
    ASSERT_EQ(seen.size(), 6U);
    // The last value is left out here because it is checked exactly below. Writing the bound as i
    // + 1 avoids subtracting from an unsigned size.
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_NEAR(seen[i], 10.0F * static_cast<float>(i + 1) / 6.0F, 1e-3F);
    }
    EXPECT_EQ(seen.back(), 10.0F);
    EXPECT_EQ(done, 1);

    glm::vec3 last{0.0F};
    tweens.value(owner, glm::vec3(1.0F), glm::vec3(0.3F, -2.0F, 7.0F), 0.5F, [&](glm::vec3 v) { last = v; });
    ticks(30);
    EXPECT_EQ(last, glm::vec3(0.3F, -2.0F, 7.0F));

    seen.clear();
    tweens.value(owner, 0.0F, 1.0F, 1.0F, [&](float v) { seen.push_back(v); }).onComplete([&] { ++done; });
    ticks(5);
    // Destroys the component alone; the object it sat on lives on, and the value tween must still
    // end without completing.
    scene.destroy(owner);
    scene.endTick();
    ticks(60);
    EXPECT_EQ(seen.size(), 5U);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.count(), 0U);
}

TEST_F(TweenManagerTest, CallbacksMayKillTheirOwnTweenOrStartManyOthers) {
    GameObject& other = scene.createObject("other");
    TweenRef self;
    int updates = 0;
    // The callback reads self by reference. It is assigned before the first step, so the ref is in
    // place when the third update kills its own tween.
    self = tweens.moveAxis(obj, Axis::X, 1.0F, 1.0F).onUpdate([&] {
        ++updates;
        // Enough new tweens to move the slot storage while this callback runs.
        for (int i = 0; i < 64; ++i) tweens.move(other, {1, 1, 1}, 1.0F);
        if (updates == 3) self.kill();
    });
    ticks(10);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(self.isActive());
    // Three updates started 64 tweens each, and none of those can finish within the 10 ticks.
    EXPECT_EQ(tweens.count(), 3U * 64U);
}

}  // namespace
}  // namespace engine

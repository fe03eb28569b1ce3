/*
 * Starts 250 tweens of five kinds, steps past their first ticks uncounted, then requires 120
 * further steps to make no heap allocation.
 */
#include "engine/tween/TweenManager.h"

#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

namespace engine {
namespace {

TEST(TweenAllocation, SteppingRunningTweensAllocatesNothing) {
    Scene scene;
    TweenManager tweens;
    GameObject& obj = scene.createObject("x");
    Component& owner = obj.addComponent<Component>();
    int updates = 0;
    float seen = 0.0F;
    for (int i = 0; i < 50; ++i) {
        tweens.move(obj, {1, 2, 3}, 10.0F).setLoops(-1, LoopType::Yoyo).onUpdate([&updates] { ++updates; });
        tweens.jump(obj, {4, 0, 0}, 2.0F, 3, 10.0F);
        tweens.path(obj, {{1, 0, 0}, {1, 1, 0}, {2, 2, 2}}, 10.0F, PathType::Smooth);
        tweens.value(owner, 0.0F, 1.0F, 10.0F, [&seen](float v) { seen = v; });
        // Short ones that finish and free their slots while the others run.
        tweens.scale(obj, 2.0F, 0.05F);
    }
    for (int i = 0; i < 10; ++i) tweens.step(1.0F / 60.0F);  // past every start and the short ones' ends

    // Filled inside the counting scope but checked after it, so whatever the gtest macros allocate
    // is not counted.
    long allocations = 0;
    {
        const allocation_counter::Scope counter;
        for (int i = 0; i < 120; ++i) tweens.step(1.0F / 60.0F);
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // Four 10 s tweens from each of 50 rounds still run after about 2.2 s; the 50 scale tweens
    // have gone.
    EXPECT_EQ(tweens.count(), 200U);
    EXPECT_GT(updates, 0);
    EXPECT_GT(seen, 0.0F);
}

}  // namespace
}  // namespace engine

/*
 * Checks the easing curves through evaluate, which maps a progress to an eased value. Two tests
 * run over the whole kAll list and pin the ends, first exactly and then just inside. The others
 * compare chosen points with values worked out by hand, and use extreme to see how far a curve
 * strays outside 0 to 1.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

// Kept by hand: a curve missing from this list is skipped by the tests of the ends.
constexpr Ease kAll[] = {
    Ease::Default,    Ease::Linear,       Ease::InSine,    Ease::OutSine,    Ease::InOutSine,   Ease::InQuad,    Ease::OutQuad,
    Ease::InOutQuad,  Ease::InCubic,      Ease::OutCubic,  Ease::InOutCubic, Ease::InQuint,     Ease::OutQuint,  Ease::InOutQuint,
    Ease::InCirc,     Ease::OutCirc,      Ease::InOutCirc, Ease::InBack,     Ease::OutBack,     Ease::InOutBack, Ease::InElastic,
    Ease::OutElastic, Ease::InOutElastic, Ease::InBounce,  Ease::OutBounce,  Ease::InOutBounce,
};

TEST(Ease, EveryCurveStartsAtExactlyZeroAndEndsAtExactlyOne) {
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // Exact comparison on purpose, so a curve that merely rounds close to its end fails here.
        EXPECT_EQ(evaluate(e, 0.0F), 0.0F);
        EXPECT_EQ(evaluate(e, 1.0F), 1.0F);
        // Outside [0, 1] the progress is clamped.
        EXPECT_EQ(evaluate(e, -0.5F), 0.0F);
        EXPECT_EQ(evaluate(e, 1.5F), 1.0F);
    }
}

TEST(Ease, EveryCurveIsNearItsEndsJustInside) {
    // Catches a curve wired to the wrong function or run backwards: close to the ends the value
    // must be close to 0 and 1, not only exactly there.
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_NEAR(evaluate(e, 1e-6F), 0.0F, 0.01F);
        EXPECT_NEAR(evaluate(e, 1.0F - 1e-6F), 1.0F, 0.01F);
    }
}

struct Midpoint {
    Ease ease;
    float t;
    float expected;
};

TEST(Ease, KnownValues) {
    // The values follow from the formulas: OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and InOutQuad
    // at 0.25 is 2 * 0.25 * 0.25 = 0.125. The Default row has the same value as OutQuad.
    const Midpoint table[] = {
        {Ease::Linear, 0.5F, 0.5F},      {Ease::Linear, 0.25F, 0.25F},   {Ease::InQuad, 0.5F, 0.25F},
        {Ease::OutQuad, 0.5F, 0.75F},    {Ease::Default, 0.5F, 0.75F},   {Ease::InOutQuad, 0.25F, 0.125F},
        {Ease::InOutSine, 0.5F, 0.5F},   {Ease::InCubic, 0.5F, 0.125F},  {Ease::OutCubic, 0.5F, 0.875F},
        {Ease::InQuint, 0.5F, 0.03125F}, {Ease::InOutCubic, 0.5F, 0.5F}, {Ease::OutBounce, 0.5F, 0.765625F},
    };
    for (const Midpoint& m : table) {
        SCOPED_TRACE(static_cast<int>(m.ease));
        EXPECT_NEAR(evaluate(m.ease, m.t), m.expected, 1e-5F);
    }
}

float extreme(Ease e, bool highest) {
    // The seed lies far outside what the curves reach, so the first sample replaces it. The loop
    // samples 0.001 to 0.999 and leaves out the ends, which are fixed.
    float best = highest ? -10.0F : 10.0F;
    for (int i = 1; i < 1000; ++i) {
        const float v = evaluate(e, static_cast<float>(i) / 1000.0F);
        best = highest ? std::max(best, v) : std::min(best, v);
    }
    return best;
}

TEST(Ease, BackAndElasticLeaveTheRangeOthersStayInside) {
    EXPECT_GT(extreme(Ease::OutBack, true), 1.05F);
    EXPECT_LT(extreme(Ease::InBack, false), -0.05F);
    EXPECT_GT(extreme(Ease::OutElastic, true), 1.05F);
    EXPECT_LT(extreme(Ease::InElastic, false), -0.05F);
    // These bounds have no tolerance: even a rounding error past 0 or 1 fails.
    for (Ease e : {Ease::Linear, Ease::InOutSine, Ease::OutQuad, Ease::InOutQuint, Ease::InCirc, Ease::InOutBounce}) {
        SCOPED_TRACE(static_cast<int>(e));
        EXPECT_GE(extreme(e, false), 0.0F);
        EXPECT_LE(extreme(e, true), 1.0F);
    }
}

}  // namespace
}  // namespace engine

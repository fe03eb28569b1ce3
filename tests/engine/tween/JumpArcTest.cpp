/*
 * Checks jumpArc, the height of a row of equal hops at a given progress, against a table of peaks,
 * landings and out-of-range input.
 */
#include "engine/tween/JumpArc.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct ArcCase {
    float progress;
    int count;
    float expected;
};

TEST(JumpArc, HopsPeakAtTheirMiddleAndTouchDownBetween) {
    // With one hop, 0.25 gives 4 * 0.25 * 0.75 = 0.75. With two, 0.25 is the middle of the first
    // hop, so 1.
    const ArcCase table[] = {
        {0.0F, 1, 0.0F},
        {0.5F, 1, 1.0F},
        {1.0F, 1, 0.0F},
        {0.25F, 1, 0.75F},
        {0.25F, 2, 1.0F},
        {0.5F, 2, 0.0F},
        {0.75F, 2, 1.0F},
        {1.0F, 2, 0.0F},
        {0.5F, 3, 1.0F},
        {1.0F / 3.0F, 3, 0.0F},
        {0.5F, 0, 1.0F},  // fewer than one hop is one
                          // hop
        {-0.2F, 1, 0.0F},
        {1.2F, 1, 0.0F},  // an overshooting ease stays on the ground
    };
    for (const ArcCase& c : table) {
        SCOPED_TRACE(testing::Message() << c.progress << " x" << c.count);
        EXPECT_NEAR(jumpArc(c.progress, c.count), c.expected, 1e-5F);
    }
    // The landing must be exactly zero, not just near it.
    EXPECT_EQ(jumpArc(1.0F, 4), 0.0F);
}

}  // namespace
}  // namespace engine

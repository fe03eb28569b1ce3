/*
 * Checks the geometry behind path tweens without a manager or scene. build turns a start and a
 * list of points into vertices, and pointAt finds the place a given share of the total length
 * along them. The spline function that smooth paths are compared with is tested on its own, and
 * the last test covers paths with no points or no length.
 */
#include "engine/tween/CatmullRom.h"
#include "engine/tween/TweenPath.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine {
namespace {

// From the origin the legs are 1, 1 and 2 long, 4 in all, so a quarter of progress is one unit of
// length.
const std::vector<glm::vec3> kCorner = {{1.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 0.0F}, {3.0F, 1.0F, 0.0F}};

TEST(TweenPath, StraightIsThePointsAtConstantSpeed) {
    TweenPath p;
    p.build({0.0F, 0.0F, 0.0F}, kCorner, PathType::Straight);
    ASSERT_EQ(p.vertices().size(), 4U);
    EXPECT_FLOAT_EQ(p.length(), 4.0F);
    struct Case {
        float progress;
        glm::vec3 expected;
    };
    // Progress 0.375 is 1.5 units: the whole first leg and half of the second. Values outside 0 to
    // 1 stop at the ends.
    const Case table[] = {
        {0.0F, {0.0F, 0.0F, 0.0F}},  {0.125F, {0.5F, 0.0F, 0.0F}}, {0.25F, {1.0F, 0.0F, 0.0F}}, {0.375F, {1.0F, 0.5F, 0.0F}},
        {0.75F, {2.0F, 1.0F, 0.0F}}, {1.0F, {3.0F, 1.0F, 0.0F}},   {-0.1F, {0.0F, 0.0F, 0.0F}}, {1.1F, {3.0F, 1.0F, 0.0F}},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.progress);
        const glm::vec3 at = p.pointAt(c.progress);
        EXPECT_NEAR(at.x, c.expected.x, 1e-5F);
        EXPECT_NEAR(at.y, c.expected.y, 1e-5F);
        EXPECT_NEAR(at.z, c.expected.z, 1e-5F);
    }
    EXPECT_EQ(p.pointAt(1.0F), kCorner.back());
}

TEST(TweenPath, SmoothPassesThroughEveryPointAndRoundsTheCorners) {
    TweenPath p;
    p.build({0.0F, 0.0F, 0.0F}, kCorner, PathType::Smooth);
    const auto& v = p.vertices();
    ASSERT_EQ(v.size(), 1U + kCorner.size() * TweenPath::kSamplesPerSegment);
    EXPECT_EQ(v.front(), glm::vec3(0.0F));
    for (std::size_t i = 0; i < kCorner.size(); ++i) {
        // Point i closes segment i, so it sits at a multiple of the samples per segment, after the
        // start at index 0. It must be hit exactly.
        EXPECT_EQ(v[(i + 1) * TweenPath::kSamplesPerSegment], kCorner[i]) << i;
    }
    EXPECT_EQ(p.pointAt(1.0F), kCorner.back());
    // The curve swings out past the corner at (1, 0) instead of following the straight legs,
    // and is longer than them.
    const bool swingsBelow = std::any_of(v.begin(), v.end(), [](glm::vec3 q) { return q.y < -0.01F; });
    EXPECT_TRUE(swingsBelow);
    EXPECT_GT(p.length(), 4.0F);
}

TEST(TweenPath, CatmullRomHitsItsInnerPointsAndMirrorsItsEnds) {
    const glm::vec3 p0{-1, 2, 0}, p1{0, 0, 0}, p2{3, 1, 1}, p3{4, 4, 4};
    EXPECT_EQ(glm::catmullRom(p0, p1, p2, p3, 0.0F), p1);
    const glm::vec3 end = glm::catmullRom(p0, p1, p2, p3, 1.0F);
    EXPECT_NEAR(glm::distance(end, p2), 0.0F, 1e-5F);
    // The uniform curve's midpoint, (9 (p1 + p2) - p0 - p3) / 16.
    EXPECT_NEAR(glm::distance(glm::catmullRom(p0, p1, p2, p3, 0.5F), glm::vec3(1.5F, 0.1875F, 0.3125F)), 0.0F, 1e-6F);
    // Mirrored neighbours make a lone segment the straight line at an even pace.
    const glm::vec3 line[] = {p1, p2};
    EXPECT_NEAR(glm::distance(catmullRomThrough(line, 0, 0.25F), glm::mix(p1, p2, 0.25F)), 0.0F, 1e-5F);
    const glm::vec3 curve[] = {p0, p1, p2, p3};
    // Index 1 picks the segment from p1 to p2, which has real neighbours on both sides, so nothing
    // is mirrored.
    EXPECT_EQ(catmullRomThrough(curve, 1, 0.5F), glm::catmullRom(p0, p1, p2, p3, 0.5F));
}

TEST(TweenPath, DegenerateShapes) {
    TweenPath p;
    p.build({2.0F, 2.0F, 2.0F}, {}, PathType::Smooth);
    // With no points the path stays at its start. In the next shape the total length is zero, and
    // a division by it would give NaN and fail the comparison.
    EXPECT_EQ(p.pointAt(0.5F), glm::vec3(2.0F));
    p.build({0.0F, 0.0F, 0.0F}, {{0.0F, 0.0F, 0.0F}, {0.0F, 0.0F, 0.0F}}, PathType::Straight);
    EXPECT_EQ(p.pointAt(0.5F), glm::vec3(0.0F));
    // A repeated point adds a segment of no length that is stepped over.
    p.build({0.0F, 0.0F, 0.0F}, {{1.0F, 0.0F, 0.0F}, {1.0F, 0.0F, 0.0F}, {2.0F, 0.0F, 0.0F}}, PathType::Straight);
    // The total length is 2, so 0.75 is 1.5 units along, past the empty segment.
    EXPECT_NEAR(p.pointAt(0.75F).x, 1.5F, 1e-5F);
}

}  // namespace
}  // namespace engine

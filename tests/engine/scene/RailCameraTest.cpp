/*
 * Checks where a camera on a rail stands and which way it faces. The first tests call railPoint
 * directly with rails worked out by hand. The rest use a fixture with one camera in a scene: they
 * set the path position, the rail or the target and read the transform back. Setting the path
 * position moves the camera at once, while a changed rail or target shows only after a tick.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/Scene.h"
#include "support/SceneTick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::RailShape;

// Compares one axis at a time, so a failure names the axis that is off. A NaN fails too, since no
// difference from it is within eps.
void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = 1e-3F) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(RailPoint, IsMeasuredAlongTheLengthOfStraightAndSmoothRails) {
    // Uneven segments: halfway along the length is not the middle point.
    const std::vector<glm::vec3> bent{{0, 0, 0}, {2, 0, 0}, {2, 0, 8}};
    // Symmetric, so halfway along the curve is the middle point.
    const std::vector<glm::vec3> arch{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
    struct Case {
        const std::vector<glm::vec3>* rail;
        RailShape shape;
        float position;
        glm::vec3 expected;
    };
    // The bent rail's segments are 2 and 8 long, 10 in all. Position 0.5 is therefore 5 along: 2
    // to the corner and 3 more up z, giving (2, 0, 3). Position 0.1 is 1 along, still on the first
    // segment. Positions outside 0 to 1 land on the nearer end, as -3 and 7 show.
    const Case cases[] = {
        {&bent, RailShape::Straight, 0.0F, {0, 0, 0}}, {&bent, RailShape::Straight, 0.5F, {2, 0, 3}},
        {&bent, RailShape::Straight, 1.0F, {2, 0, 8}}, {&bent, RailShape::Straight, 0.1F, {1, 0, 0}},
        {&arch, RailShape::Smooth, 0.0F, {0, 0, 0}},   {&arch, RailShape::Smooth, 0.5F, {5, 5, 0}},
        {&arch, RailShape::Smooth, 1.0F, {10, 0, 0}},  {&arch, RailShape::Straight, 0.5F, {5, 5, 0}},
        {&arch, RailShape::Smooth, -3.0F, {0, 0, 0}},  {&arch, RailShape::Smooth, 7.0F, {10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "shape " << static_cast<int>(c.shape) << " at " << c.position);
        expectNear(engine::railPoint(*c.rail, c.shape, c.position), c.expected);
    }
}

TEST(RailPoint, ASmoothRailBowsOutwardWhereTheStraightOneCutsTheCorner) {
    const std::vector<glm::vec3> arch{{0, 0, 0}, {5, 5, 0}, {10, 0, 0}};
    const glm::vec3 smooth = engine::railPoint(arch, RailShape::Smooth, 0.25F);
    // A quarter of the way along the straight arch is the middle of its first segment, (2.5, 2.5,
    // 0), where x equals y. A point with y above x therefore lies on the outer side of that
    // segment.
    const glm::vec3 straight = engine::railPoint(arch, RailShape::Straight, 0.25F);
    expectNear(straight, {2.5F, 2.5F, 0});
    // The curve is longer than the chord and runs above it between the points.
    EXPECT_GT(smooth.y, smooth.x);
    EXPECT_NEAR(smooth.z, 0.0F, 1e-4F);
}

TEST(RailPoint, DegenerateRailsSitOnTheirFirstPoint) {
    const std::vector<glm::vec3> one{{1, 2, 3}};
    // Two equal points make a rail of length zero, where dividing by the length would give NaN
    // instead of a point.
    const std::vector<glm::vec3> same{{4, 4, 4}, {4, 4, 4}};
    for (RailShape shape : {RailShape::Straight, RailShape::Smooth}) {
        expectNear(engine::railPoint(one, shape, 0.7F), {1, 2, 3});
        expectNear(engine::railPoint(same, shape, 0.7F), {4, 4, 4});
    }
}

class RailCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera_ = &scene_.createObject("Dolly").addComponent<engine::RailCamera>();
        // The two halves mirror each other, so position 0.5 is the middle point; the shape stays
        // at its default.
        camera_->settings.rail = {{-4, 3, 0}, {0, 3, -2}, {4, 3, 0}};
    }

    engine::Scene scene_;
    engine::RailCamera* camera_ = nullptr;
    double time_ = 0.0;
};

// No tick runs here, so setPathPosition alone must clamp, store and move. NaN is stored as 0; a
// plain clamp would let it through, since comparisons with NaN are false.
TEST_F(RailCameraTest, PathPositionIsClampedAndMovesTheCameraAtOnce) {
    const struct {
        float set;
        float stored;
        glm::vec3 at;
    } cases[] = {{0.0F, 0.0F, {-4, 3, 0}},  {1.0F, 1.0F, {4, 3, 0}}, {0.5F, 0.5F, {0, 3, -2}},
                 {-0.5F, 0.0F, {-4, 3, 0}}, {2.0F, 1.0F, {4, 3, 0}}, {std::numeric_limits<float>::quiet_NaN(), 0.0F, {-4, 3, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        camera_->setPathPosition(c.set);
        EXPECT_EQ(camera_->pathPosition(), c.stored);
        expectNear(camera_->transform().position(), c.at);
    }
}

TEST_F(RailCameraTest, ARailChangedUnderAStillCameraMovesItOnTheNextLateUpdate) {
    camera_->setPathPosition(0.5F);
    tickScene(scene_, time_);
    expectNear(camera_->transform().position(), {0, 3, -2});
    const struct {
        std::vector<glm::vec3> rail;
        engine::RailShape shape;
        glm::vec3 at;
    } cases[] = {{{{-4, 3, 0}, {0, 3, -6}, {4, 3, 0}}, engine::RailShape::Smooth, {0, 3, -6}},
                 {{{0, 0, 0}, {0, 0, 10}}, engine::RailShape::Smooth, {0, 0, 5}},
                 {{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, engine::RailShape::Straight, {10, 0, 0}}};
    // The path position stays 0.5 while the rail changes. The last rail has two legs of 10, so
    // halfway is 10 along, right at the corner (10, 0, 0).
    for (const auto& c : cases) {
        camera_->settings.rail = c.rail;
        camera_->settings.shape = c.shape;
        tickScene(scene_, time_);
        expectNear(camera_->transform().position(), c.at);
    }
}

TEST_F(RailCameraTest, TurnsTowardsItsTargetEachLateUpdateAndKeepsItsRotationWithout) {
    engine::GameObject& boss = scene_.createObject("Boss");
    boss.transform().setPosition({4, 3, 10});
    camera_->setPathPosition(1.0F);
    camera_->setLookAt(&boss);
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {0, 0, 1});

    boss.transform().setPosition({-6, 3, 0});
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {-1, 0, 0});

    camera_->setLookAt(nullptr);
    camera_->setPathPosition(0.0F);
    tickScene(scene_, time_);
    expectNear(camera_->transform().position(), {-4, 3, 0});
    expectNear(camera_->transform().forward(), {-1, 0, 0});
}

TEST_F(RailCameraTest, ADestroyedTargetLeavesTheCameraFacingWhereItWas) {
    engine::GameObject& player = scene_.createObject("Player");
    player.transform().setPosition({-4, 3, -5});
    camera_->setLookAt(&player);
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {0, 0, -1});
    scene_.destroy(player);
    tickScene(scene_, time_);
    EXPECT_EQ(camera_->lookAt(), nullptr);
    // From the far end the player's old place would lie along (-8, 0, -5), so an unchanged -z
    // shows that the camera no longer aims at it.
    camera_->setPathPosition(1.0F);
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {0, 0, -1});
}

TEST_F(RailCameraTest, AnInactiveCameraDoesNotFollowItsTarget) {
    engine::GameObject& boss = scene_.createObject("Boss");
    boss.transform().setPosition({-4, 3, 10});
    camera_->setLookAt(&boss);
    tickScene(scene_, time_);
    camera_->gameObject().setActive(false);
    EXPECT_FALSE(camera_->isActiveAndEnabled());
    // The boss crosses to the other side unseen: the facing stays +z until the first tick after
    // reactivation.
    boss.transform().setPosition({-4, 3, -10});
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {0, 0, 1});
    camera_->gameObject().setActive(true);
    tickScene(scene_, time_);
    expectNear(camera_->transform().forward(), {0, 0, -1});
}

}  // namespace

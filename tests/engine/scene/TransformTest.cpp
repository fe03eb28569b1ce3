/*
 * Checks the conversion between Euler angles and quaternions, then the transform hierarchy built
 * on it. The hierarchy tests set local or world values on one object and read the derived ones on
 * another, so they cover composing a pose down the tree as well as undoing a parent's pose when a
 * world value is set. The later tests read first, change something higher up and read again, since
 * a cached pose or inverse that was not refreshed shows only then.
 */
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>
#include <glm/gtc/epsilon.hpp>

namespace {

using engine::eulerFromQuat;
using engine::quatFromEuler;

void expectNear(glm::vec3 actual, glm::vec3 expected, float eps = 1e-3F) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(Euler, ReadsBackInZeroTo360) {
    struct Case {
        glm::vec3 in;
        glm::vec3 out;
    };
    // Angles come back wrapped by whole turns: -90 reads as 270, 450 as 90 and 720 as 0. Pitch and
    // roll wrap in the same way, so -10 gives 350 and -30 gives 330.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{0, 90, 0}, {0, 90, 0}},       {{0, -90, 0}, {0, 270, 0}}, {{0, 450, 0}, {0, 90, 0}},
        {{30, 45, 60}, {30, 45, 60}}, {{-10, 200, 5}, {350, 200, 5}}, {{0, 720, 0}, {0, 0, 0}},   {{10, 0, -30}, {10, 0, 330}},
    };
    for (const Case& c : cases) expectNear(eulerFromQuat(quatFromEuler(c.in)), c.out);
}

TEST(Euler, YawTurnsForwardTowardsRightAndPitchTiltsItDown) {
    expectNear(quatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
    expectNear(quatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
    expectNear(quatFromEuler({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
    // Roll is applied first, then pitch, then yaw.
    const glm::quat q = quatFromEuler({90, 90, 0});
    // The order shows here: pitch sends forward down and yaw about Y leaves it there. Yaw first
    // would give {1, 0, 0}, which pitch about X could not move.
    expectNear(q * glm::vec3(0, 0, 1), {0, -1, 0});
    // Pitch leaves the X axis alone, then the yaw of 90 takes it to -Z.
    expectNear(q * glm::vec3(1, 0, 0), {0, 0, -1});
}

TEST(TransformHierarchy, WorldPoseFollowsParentAndReparentingKeepsIt) {
    engine::Scene scene;
    auto& parent = scene.createObject("parent");
    auto& child = scene.createObject("child", &parent);
    parent.transform().setPosition({10, 0, 0});
    parent.transform().setEulerAngles({0, 90, 0});
    parent.transform().setLocalScale({2, 2, 2});
    child.transform().setLocalPosition({0, 0, 1});

    // The local {0, 0, 1} is scaled to {0, 0, 2}, turned by the yaw to {2, 0, 0} and moved by the
    // parent's {10, 0, 0}.
    expectNear(child.transform().position(), {12, 0, 0});
    expectNear(child.transform().forward(), {1, 0, 0});
    expectNear(child.transform().lossyScale(), {2, 2, 2});

    child.transform().setPosition({0, 5, 0});
    expectNear(child.transform().position(), {0, 5, 0});

    // Without a second argument the world pose is kept, so the parent's yaw of 90 and scale of 2
    // move into the child's own local values.
    child.transform().setParent(nullptr);
    expectNear(child.transform().position(), {0, 5, 0});
    expectNear(child.transform().eulerAngles(), {0, 90, 0});
    expectNear(child.transform().localScale(), {2, 2, 2});
    EXPECT_EQ(parent.childCount(), 0U);

    // With false the local values are kept instead, and the world pose changes with the new
    // parent.
    child.transform().setParent(&parent.transform(), false);
    expectNear(child.transform().localPosition(), {0, 5, 0});
    EXPECT_EQ(child.transform().parent(), &parent.transform());
}

TEST(TransformHierarchy, RotateAndLookAt) {
    engine::Scene scene;
    auto& obj = scene.createObject("o");
    obj.transform().rotate({0, 30, 0});
    obj.transform().rotate({0, 30, 0});
    expectNear(obj.transform().eulerAngles(), {0, 60, 0});
    obj.transform().setPosition({0, 10, -12});
    obj.transform().lookAt({0, 10, 0});
    expectNear(obj.transform().forward(), {0, 0, 1});
    // The point lies 5 to the side at the object's own height and depth, so the direction is
    // exactly +X.
    obj.transform().lookAt({5, 10, -12});
    expectNear(obj.transform().forward(), {1, 0, 0});
}

}  // namespace

namespace {

// World values are cached: every change above a transform, after it was read, must still show.
TEST(TransformHierarchy, ACachedWorldPoseFollowsEveryChangeAboveIt) {
    engine::Scene scene;
    engine::GameObject& root = scene.createObject("root");
    engine::GameObject& mid = scene.createObject("mid", &root);
    engine::GameObject& leaf = scene.createObject("leaf", &mid);
    leaf.transform().setLocalPosition({0, 0, 1});
    expectNear(leaf.transform().position(), {0, 0, 1});
    const std::uint32_t seen = leaf.transform().poseVersion();

    root.transform().setLocalPosition({5, 0, 0});
    // Asked before the position is read again, so the version has to notice a change two levels up
    // without that read to refresh the cache.
    EXPECT_NE(leaf.transform().poseVersion(), seen);
    expectNear(leaf.transform().position(), {5, 0, 1});
    mid.transform().setLocalEulerAngles({0, 90, 0});
    // The yaw on mid turns the leaf's local {0, 0, 1} to {1, 0, 0}, and the root adds 5.
    expectNear(leaf.transform().position(), {6, 0, 0});
    expectNear(leaf.transform().forward(), {1, 0, 0});
    root.transform().setLocalScale(glm::vec3(2.0F));
    // The root's scale doubles the leaf's distance from it but not the root's own position: 5 + 2
    // * 1 = 7.
    expectNear(leaf.transform().position(), {7, 0, 0});
    expectNear(leaf.transform().lossyScale(), glm::vec3(2.0F));

    engine::GameObject& other = scene.createObject("other");
    other.transform().setLocalPosition({0, 10, 0});
    leaf.transform().setParent(&other.transform(), false);
    expectNear(leaf.transform().position(), {0, 10, 1});

    // Reading changes nothing: the version stays until the pose does.
    const std::uint32_t still = leaf.transform().poseVersion();
    (void)leaf.transform().localToWorldMatrix();
    EXPECT_EQ(leaf.transform().poseVersion(), still);
}

// Setting a world position goes through the parent's inverse, which is kept between uses.
TEST(TransformHierarchy, AWorldPositionSetUnderAParentFollowsEveryChangeOfIt) {
    engine::Scene scene;
    engine::GameObject& root = scene.createObject("root");
    engine::GameObject& holder = scene.createObject("holder", &root);
    engine::GameObject& leaf = scene.createObject("leaf", &holder);
    // The changes add up, each case starting from the root and holder as the one before left them.
    // In the third, {1, 2, 3} less the root's {1, 0, 0} is {0, 2, 3}, halved by the holder's scale
    // to {0, 1, 1.5}. In the fourth, undoing the yaw of 90 first turns {0, 2, 3} into {-3, 2, 0},
    // halved to {-1.5, 1, 0}.
    const struct {
        void (*change)(engine::GameObject& root, engine::GameObject& holder);
        glm::vec3 local;  // of {1, 2, 3} set as the world position afterwards
    } cases[] = {
        {[](engine::GameObject&, engine::GameObject&) {}, {1, 2, 3}},
        {[](engine::GameObject& r, engine::GameObject&) {
             r.transform().setLocalPosition({1, 0, 0});
         },
         {0, 2, 3}},
        {[](engine::GameObject&, engine::GameObject& h) { h.transform().setLocalScale(glm::vec3(2.0F)); }, {0, 1, 1.5F}},
        {[](engine::GameObject&, engine::GameObject& h) {
             h.transform().setLocalEulerAngles({0, 90, 0});
         },
         {-1.5F, 1, 0}},
        {[](engine::GameObject& r, engine::GameObject&) {
             r.transform().setLocalPosition({0, 0, 0});
         },
         {-1.5F, 1, 0.5F}},
    };
    for (const auto& c : cases) {
        c.change(root, holder);
        leaf.transform().setPosition({1, 2, 3});
        expectNear(leaf.transform().localPosition(), c.local);
        expectNear(leaf.transform().position(), {1, 2, 3});
    }
}

}  // namespace

/*
 * Checks two camera components against poses worked out by hand. One test pins an object to a
 * camera, runs a whole scene tick and reads the object's pose back in the camera's own frame; the
 * other snaps a follow camera straight into place without a tick. Both compare vectors through one
 * helper, component by component.
 */
#include "engine/scene/FollowCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ScreenPin.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

namespace {

void expectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4F);
    EXPECT_NEAR(actual.y, expected.y, 1e-4F);
    EXPECT_NEAR(actual.z, expected.z, 1e-4F);
}

// One frame of 1/60 s from time zero. Start, update and late update all run between beginTick and
// endTick, so a pose read after this call has been through each phase.
void tick(engine::Scene& scene) {
    scene.beginTick(0.0, 1.0F / 60.0F);
    scene.runStart();
    scene.runUpdate();
    scene.runLateUpdate();
    scene.endTick();
}

TEST(ScreenPin, KeepsItsSpotInTheCamerasViewAsTheCameraMovesAndTurns) {
    engine::Scene scene;
    engine::GameObject& camera = scene.createObject("Camera");
    engine::GameObject& parent = scene.createObject("Arena");
    // Away from the origin, so that a world position written into the gauge's local one would miss
    // by {3, 0, 7}.
    parent.transform().setPosition({3.0F, 0.0F, 7.0F});
    engine::GameObject& gauge = scene.createObject("Gauge", &parent);
    auto& pin = gauge.addComponent<engine::ScreenPin>();
    pin.camera = engine::Handle<engine::GameObject>(camera);
    pin.offset = {0.0F, -1.0F, 5.0F};
    const glm::quat turns[] = {glm::quat(1.0F, 0.0F, 0.0F, 0.0F), glm::angleAxis(glm::radians(90.0F), glm::vec3(0, 1, 0)),
                               glm::angleAxis(glm::radians(-30.0F), glm::vec3(1, 0, 0))};
    for (const glm::quat& turn : turns) {
        camera.transform().setPosition({-2.0F, 4.0F, 1.0F});
        camera.transform().setRotation(turn);
        tick(scene);
        // Undoing the camera's turn gives the offset as the camera sees it. Under the 90 degree
        // yaw, {0, -1, 5} stands at {5, -1, 0} in the world and the inverse brings it back.
        const glm::vec3 seen = glm::inverse(turn) * (gauge.transform().position() - camera.transform().position());
        expectNear(seen, pin.offset);
        // The gauge turns with the camera too: its forward axis, seen from the camera, stays +Z.
        expectNear(glm::inverse(turn) * gauge.transform().rotation() * glm::vec3(0, 0, 1), {0, 0, 1});
    }
}

// A follow camera whose frame is turned reads its offset and its look in that frame.
TEST(FollowCameraFrame, TurnsTheOffsetAndTheLook) {
    struct Case {
        float yaw;
        glm::vec3 at;
        glm::vec3 facing;
    };
    // With the target at the origin, the look point is 10 beyond the camera along Z (26 - 16).
    // Half a turn about Y makes these -26 and -16 and keeps the height of 12, so the camera faces
    // -Z.
    const Case cases[] = {{0.0F, {0.0F, 12.0F, 16.0F}, {0.0F, 0.0F, 1.0F}}, {180.0F, {0.0F, 12.0F, -16.0F}, {0.0F, 0.0F, -1.0F}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        engine::Scene scene;
        engine::GameObject& target = scene.createObject("Boss");
        auto& camera = scene.createObject("Camera").addComponent<engine::FollowCamera>();
        camera.setTarget(&target);
        camera.settings.offset = {0.0F, 12.0F, 16.0F};
        camera.settings.lookOffset = {0.0F, 12.0F, 26.0F};  // straight ahead of the camera
        camera.settings.frame = glm::angleAxis(glm::radians(c.yaw), glm::vec3(0.0F, 1.0F, 0.0F));
        camera.snap();
        expectNear(camera.transform().position(), c.at);
        expectNear(camera.transform().rotation() * glm::vec3(0.0F, 0.0F, 1.0F), c.facing);
    }
}

}  // namespace

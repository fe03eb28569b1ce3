/*
 * Checks which camera supplies the view when several are in a scene, by switching them on and off
 * in a table. Each case builds a new scene with a follow camera and a rail camera whose object
 * hangs under a parent. Every source has its own position, so the view returned tells which one
 * was chosen.
 */
#include "engine/render/ActiveCamera.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

namespace {

TEST(ActiveCameraView, AnActiveRailCameraWinsThenTheFollowCameraThenTheFixedView) {
    enum class Expect { Rail, Follow, Fixed };
    // The rail camera needs all three of its flags: own object active, component enabled and
    // parent active. One false flag is enough to pass the view on. The last case turns off both
    // cameras and leaves the fixed view.
    const struct Case {
        bool railObjectActive;
        bool railEnabled;
        bool railParentActive;
        bool followObjectActive;
        Expect expect;
    } cases[] = {
        {true, true, true, true, Expect::Rail},    {false, true, true, true, Expect::Follow},
        {true, false, true, true, Expect::Follow}, {true, true, false, true, Expect::Follow},
        {true, true, true, false, Expect::Rail},   {false, true, true, false, Expect::Fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.railObjectActive << c.railEnabled << c.railParentActive << c.followObjectActive);
        engine::Scene scene;
        engine::GameObject& follow = scene.createObject("Follow");
        follow.transform().setPosition({1, 2, 3});
        follow.addComponent<engine::FollowCamera>().settings.fieldOfView = 50.0F;
        engine::GameObject& arena = scene.createObject("Arena");
        // Being a child of the arena, the dolly stops counting when the arena is inactive, even
        // with its own flag still set.
        engine::GameObject& dolly = scene.createObject("Dolly", &arena);
        auto& rail = dolly.addComponent<engine::RailCamera>();
        // With a single point on the rail, the camera stands exactly at (7, 8, 9), so the position
        // can be compared without a tolerance.
        rail.settings.rail = {{7, 8, 9}};
        rail.settings.fieldOfView = 40.0F;
        rail.setPathPosition(0.0F);
        rail.setEnabled(c.railEnabled);
        dolly.setActive(c.railObjectActive);
        arena.setActive(c.railParentActive);
        follow.setActive(c.followObjectActive);

        const engine::CameraView view = engine::activeCameraView(scene);
        switch (c.expect) {
            case Expect::Rail:
                EXPECT_EQ(view.position, glm::vec3(7, 8, 9));
                EXPECT_EQ(view.fieldOfView, 40.0F);
                break;
            case Expect::Follow:
                EXPECT_EQ(view.position, glm::vec3(1, 2, 3));
                EXPECT_EQ(view.fieldOfView, 50.0F);
                break;
            case Expect::Fixed:
                EXPECT_EQ(view.position, glm::vec3(0, 10, -12));
                // Turns the forward axis by the view's rotation: z above 0.5 means looking within
                // 60 degrees of +z, from z = -12 towards the origin's side.
                EXPECT_GT((view.rotation * glm::vec3(0, 0, 1)).z, 0.5F);
                break;
        }
    }
}

}  // namespace

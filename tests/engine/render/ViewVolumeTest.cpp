/*
 * Checks which spheres a ViewVolume built from a camera matrix reports as possibly visible. Each
 * test builds a volume from one matrix, the game's perspective camera, an orthographic box or a
 * matrix of zeros, and then queries it with centres and radii on either side of the planes.
 */
#include "engine/render/CameraMath.h"
#include "engine/render/ViewVolume.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace {

// The game's camera at the origin looking along +z, 90 degrees high and wide, seeing 1 to 100 ahead.
glm::mat4 camera() {
    return engine::cameraProjectionMatrix(90.0F, 1.0F, 1.0F, 100.0F) *
           engine::cameraViewMatrix(glm::vec3(0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
}

TEST(ViewVolume, KeepsEverySphereThatReachesIntoTheViewAndOnlyThose) {
    struct Case {
        const char* what;
        glm::vec3 center;
        float radius;
        bool shown;
    };
    // 10 ahead, the sides stand at ±10; every case keeps well clear of the edge either way.
    const Case cases[] = {
        {"straight ahead", {0, 0, 10}, 0.5F, true},
        {"behind the camera", {0, 0, -10}, 0.5F, false},
        {"behind, but big enough to reach past the near plane", {0, 0, -10}, 12.0F, true},
        {"beyond the far plane", {0, 0, 120}, 5.0F, false},
        {"across the far plane", {0, 0, 103}, 5.0F, true},
        {"far off to the right", {30, 0, 10}, 1.0F, false},
        {"its edge over the right side", {11, 0, 10}, 1.0F, true},
        {"below, out of sight", {0, -30, 10}, 2.0F, false},
        {"round the camera itself", {0, 0, 0}, 3.0F, true},
    };
    const engine::ViewVolume volume(camera());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(volume.mayShow(c.center, c.radius), c.shown);
    }
}

TEST(ViewVolume, AnOrthographicBoxCutsAtItsSides) {
    const engine::ViewVolume volume(glm::ortho(-5.0F, 5.0F, -5.0F, 5.0F, -5.0F, 5.0F));
    EXPECT_TRUE(volume.mayShow({0, 0, 0}, 0.1F));
    EXPECT_TRUE(volume.mayShow({5.5F, 0, 0}, 1.0F));
    EXPECT_FALSE(volume.mayShow({6.5F, 0, 0}, 1.0F));
    EXPECT_FALSE(volume.mayShow({0, 0, 7.0F}, 1.0F));
}

TEST(ViewVolume, ASphereJustTouchingASideCountsAsShown) {
    const engine::ViewVolume volume(glm::ortho(-1.0F, 1.0F, -1.0F, 1.0F, -1.0F, 1.0F));
    // The centre is exactly one radius outside the side at 1, so the comparison must include
    // equality; 2.01 is already too far.
    EXPECT_TRUE(volume.mayShow({2.0F, 0, 0}, 1.0F));
    EXPECT_FALSE(volume.mayShow({2.01F, 0, 0}, 1.0F));
}

TEST(ViewVolume, AMatrixThatFlattensEverythingCutsNothing) {
    // A matrix of zeros yields no usable plane directions, so even a point of radius 0 must pass.
    const engine::ViewVolume volume(glm::mat4(0.0F));
    EXPECT_TRUE(volume.mayShow({1000, -50, 3}, 0.0F));
}

}  // namespace

/*
 * Checks mesh building and camera matrices by arithmetic, with no window or GL context. The mesh
 * test walks the triangles of each named shape and compares their normals, winding and extent with
 * what is expected. The camera test poses a camera in a scratch scene, sends a world point through
 * project(), and looks at the side of the screen on which it lands.
 */
#include "engine/render/CameraMath.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(ProceduralMesh, EveryMeshIsAClosedFlatShadedSolidOfItsDocumentedSize) {
    struct Case {
        const char* name;
        glm::vec3 min;
        glm::vec3 max;
    };
    const Case cases[] = {
        {"box", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},         {"sphere", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},
        {"cylinder", {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}},    {"capsule", {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}},
        {"cone", {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}},        {"plane", {-0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, 0.5F}},
        {"torus", {-0.65F, -0.15F, -0.65F}, {0.65F, 0.15F, 0.65F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<engine::MeshVertex> v;
        ASSERT_TRUE(engine::ProceduralMesh::build(c.name, v));
        ASSERT_FALSE(v.empty());
        // The vertices are an unindexed list, three to a triangle. The loop below reads i + 1 and
        // i + 2, so a remainder would take it past the end.
        ASSERT_EQ(v.size() % 3, 0U);
        // The bounds start inside out, so the first vertex replaces both.
        glm::vec3 lo(1e9F);
        glm::vec3 hi(-1e9F);
        for (std::size_t i = 0; i < v.size(); i += 3) {
            // A triangle without area would make this NaN, which fails the comparison with the
            // corner normals below.
            const glm::vec3 face = glm::normalize(
                glm::cross(v[i + 1].position - v[i].position, v[i + 2].position - v[i].position));
            for (std::size_t k = 0; k < 3; ++k) {
                // Flat shading: each corner carries the face's own normal, and the winding agrees with it.
                ASSERT_NEAR(glm::distance(v[i + k].normal, face), 0.0F, 1e-4F);
                lo = glm::min(lo, v[i + k].position);
                hi = glm::max(hi, v[i + k].position);
            }
            const glm::vec3 centroid = (v[i].position + v[i + 1].position + v[i + 2].position) / 3.0F;
            if (std::string(c.name) == "torus") {
                // The origin lies in the torus's hole, so outward is judged from the nearest point
                // of the ring inside the tube. The ring's radius of 0.5 and a tube of 0.15 give
                // the expected extent of 0.65.
                const glm::vec3 ring = glm::normalize(glm::vec3(centroid.x, 0.0F, centroid.z)) * 0.5F;
                EXPECT_GT(glm::dot(face, centroid - ring), 0.0F);
            } else if (std::string(c.name) == "plane") {
                // The plane passes through the origin, so the test used for the solids would give
                // 0 here; it has to face up instead.
                EXPECT_GT(face.y, 0.99F);
            } else {
                EXPECT_GT(glm::dot(face, centroid), 0.0F);
            }
        }
        // The tolerance leaves room for round shapes, whose flat facets need not reach the full
        // radius on each axis.
        EXPECT_NEAR(glm::distance(lo, c.min), 0.0F, 0.02F);
        EXPECT_NEAR(glm::distance(hi, c.max), 0.0F, 0.02F);
    }
}

TEST(ProceduralMesh, AnUnknownNameBuildsNothing) {
    // Starts with three vertices, so finding it empty afterwards proves that build() cleared it.
    std::vector<engine::MeshVertex> v(3);
    EXPECT_FALSE(engine::ProceduralMesh::build("teapot", v));
    EXPECT_TRUE(v.empty());
}

// Where a world point lands on screen: normalized device coordinates, or nullopt behind the camera.
std::optional<glm::vec3> project(glm::vec3 camPos, glm::quat camRot, glm::vec3 world) {
    const glm::vec4 clip = engine::cameraProjectionMatrix(60.0F, 1.0F, 0.1F, 100.0F) * engine::cameraViewMatrix(camPos, camRot) *
                           glm::vec4(world, 1.0F);
    // At w of 0 the division has no result, and below 0 it would mirror a point behind the camera
    // onto the screen.
    if (clip.w <= 0.0F) return std::nullopt;
    return glm::vec3(clip) / clip.w;
}

TEST(CameraMath, TheCamerasForwardGoesIntoTheScreenWithItsRightOnTheRight) {
    struct Case {
        const char* what;
        glm::vec3 camPos;
        glm::vec3 lookAt;
        glm::vec3 world;
        glm::vec2 expectSign;  // sign of NDC x, y; 0 for centred
    };
    // In the last row the camera looks down at (0, 1, 6). The point (2, 0, 6) is to the right of
    // that and one unit lower, hence (1, -1).
    const Case cases[] = {
        {"ahead", {0, 0, 0}, {0, 0, 1}, {0, 0, 5}, {0, 0}},
        {"right", {0, 0, 0}, {0, 0, 1}, {1, 0, 5}, {1, 0}},
        {"left and up", {0, 0, 0}, {0, 0, 1}, {-1, 1, 5}, {-1, 1}},
        // Turned to look along +x, the camera's right is world -z.
        {"turned right", {0, 0, 0}, {1, 0, 0}, {5, 0, -1}, {1, 0}},
        {"follow view", {0, 10, -12}, {0, 1, 6}, {2, 0, 6}, {1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Scene scene;
        engine::Transform& cam = scene.createObject("Camera").transform();
        cam.setPosition(c.camPos);
        cam.lookAt(c.lookAt);
        const auto ndc = project(cam.position(), cam.rotation(), c.world);
        ASSERT_TRUE(ndc.has_value());
        EXPECT_GT(ndc->z, -1.0F);
        EXPECT_LT(ndc->z, 1.0F);
        for (int axis = 0; axis < 2; ++axis) {
            if (c.expectSign[axis] == 0.0F) {
                EXPECT_NEAR((*ndc)[axis], 0.0F, 1e-4F) << axis;
            } else {
                // Multiplying by the expected sign makes a correct side positive: -0.3 where -1 is
                // expected gives 0.3 and passes.
                EXPECT_GT((*ndc)[axis] * c.expectSign[axis], 0.05F) << axis;
            }
        }
    }
    // An unturned camera looks along +z, so a point at z = -5 is behind it.
    EXPECT_FALSE(project({0, 0, 0}, glm::quat(1, 0, 0, 0), {0, 0, -5}).has_value());
}

}  // namespace

/*
 * Builds triangle lists for a fixed set of shape names, matched exactly. build() clears the output
 * and runs one generator, which works out corner points and passes them on through quad() or
 * triangle(); triangle() is the one place that appends vertices. With each face goes a point
 * behind it, from which winding and normal are derived, so a generator may list corners in either
 * direction. Sphere, capsule, cylinder and cone share lathe(), which turns a profile about the y
 * axis.
 */
#include "engine/render/ProceduralMesh.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {
namespace {

constexpr int kSegments = 14;  // around the y axis: few enough to read as low-poly
constexpr float kTau = glm::two_pi<float>();

// Adds one triangle, flipped if needed so that its normal points away from `inside`, a point
// known to lie behind the face. Generators then never have to get the winding right by hand.
void triangle(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 inside) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The cross product's length is twice the triangle's area. A triangle with no area has no
    // direction, and dividing by its length would put NaN in the normals, so it is dropped.
    if (len < 1e-9F) return;
    n /= len;
    // Compares the normal with the line from `inside` to the centroid. On a box's top face the
    // centroid is at y = 0.5 and `inside` is the origin: a normal of (0, -1, 0) gives -0.5, so b
    // and c swap and the normal becomes (0, 1, 0).
    if (glm::dot(n, (a + b + c) / 3.0F - inside) < 0.0F) {
        std::swap(b, c);
        n = -n;
    }
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// The corners must follow the outline in order, either way round, because the split runs along the
// diagonal from a to c.
void quad(std::vector<MeshVertex>& out, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside) {
    triangle(out, a, b, c, inside);
    triangle(out, a, c, d, inside);
}

glm::vec3 around(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

void box(std::vector<MeshVertex>& out) {
    const glm::vec3 o(0.0F);
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-0.5F, 0.5F}) {
            // The two axes that span the face: for axis 1 (y), u is 2 (z) and v is 0 (x).
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            glm::vec3 corner[4];
            const float us[4] = {-0.5F, 0.5F, 0.5F, -0.5F};
            const float vs[4] = {-0.5F, -0.5F, 0.5F, 0.5F};
            for (int i = 0; i < 4; ++i) {
                corner[i][axis] = side;
                corner[i][u] = us[i];
                corner[i][v] = vs[i];
            }
            quad(out, corner[0], corner[1], corner[2], corner[3], o);
        }
    }
}

// A surface of revolution about y through the given (radius, y) profile, top to bottom; a zero
// radius at either end closes it with a fan.
void lathe(std::vector<MeshVertex>& out, const std::vector<glm::vec2>& profile) {
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const glm::vec2 p = profile[i];
        const glm::vec2 q = profile[i + 1];
        // On the axis, halfway up the band. A band with both ends at one height would have this
        // point in its own plane, where triangle() cannot tell the sides apart, so flat caps go
        // through disc() with a point of their own.
        const glm::vec3 inside(0.0F, (p.y + q.y) * 0.5F, 0.0F);
        for (int s = 0; s < kSegments; ++s) {
            const float a0 = kTau * static_cast<float>(s) / kSegments;
            const float a1 = kTau * static_cast<float>(s + 1) / kSegments;
            const glm::vec3 p0 = around(a0, p.x, p.y);
            const glm::vec3 p1 = around(a1, p.x, p.y);
            const glm::vec3 q0 = around(a0, q.x, q.y);
            const glm::vec3 q1 = around(a1, q.x, q.y);
            // At a pole p0 and p1 are the same point, so one triangle fills the segment; the next
            // branch does the same for q.
            if (p.x <= 0.0F) {
                triangle(out, p0, q0, q1, inside);
            } else if (q.x <= 0.0F) {
                triangle(out, p0, p1, q0, inside);
            } else {
                quad(out, p0, p1, q1, q0, inside);
            }
        }
    }
}

// A cap at height y: a fan facing away from `inside`.
void disc(std::vector<MeshVertex>& out, float radius, float y, glm::vec3 inside) {
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = kTau * static_cast<float>(s) / kSegments;
        const float a1 = kTau * static_cast<float>(s + 1) / kSegments;
        triangle(out, {0.0F, y, 0.0F}, around(a0, radius, y), around(a1, radius, y), inside);
    }
}

// Quarter circle of `rings` steps from the pole down to the equator, as (radius, y) points.
void hemisphere(std::vector<glm::vec2>& profile, float radius, float centreY, int rings, bool top) {
    // Both ends are included, which makes rings + 1 points. With radius 0.5, centreY 0.5 and 4
    // rings, the top half runs from (0, 1) to about (0.5, 0.5).
    for (int r = 0; r <= rings; ++r) {
        const float t = glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        const float y = std::cos(t) * radius;
        profile.emplace_back(std::sin(t) * radius, top ? centreY + y : centreY - y);
    }
}

void sphere(std::vector<MeshVertex>& out) {
    std::vector<glm::vec2> profile;
    constexpr int kRings = 8;
    for (int r = 0; r <= kRings; ++r) {
        const float t = glm::pi<float>() * static_cast<float>(r) / kRings;
        profile.emplace_back(std::sin(t) * 0.5F, std::cos(t) * 0.5F);
    }
    // The sine of a float pi is not exactly zero. Setting both poles to 0 makes lathe() take its
    // fan branches and brings each fan together on the axis.
    profile.front().x = 0.0F;
    profile.back().x = 0.0F;
    lathe(out, profile);
}

void capsule(std::vector<MeshVertex>& out) {
    std::vector<glm::vec2> profile;
    hemisphere(profile, 0.5F, 0.5F, 4, true);
    std::vector<glm::vec2> bottom;
    hemisphere(bottom, 0.5F, -0.5F, 4, false);
    // The lower half is also built from pole to equator, so it is appended in reverse to keep the
    // profile running top to bottom. The two equators, at y = 0.5 and y = -0.5, become neighbours,
    // and the band between them is the straight wall.
    profile.insert(profile.end(), bottom.rbegin(), bottom.rend());
    profile.front().x = 0.0F;
    profile.back().x = 0.0F;
    lathe(out, profile);
}

void cylinder(std::vector<MeshVertex>& out) {
    lathe(out, {{0.5F, 1.0F}, {0.5F, -1.0F}});
    disc(out, 0.5F, 1.0F, glm::vec3(0.0F));
    disc(out, 0.5F, -1.0F, glm::vec3(0.0F));
}

void cone(std::vector<MeshVertex>& out) {
    lathe(out, {{0.0F, 0.5F}, {0.5F, -0.5F}});
    disc(out, 0.5F, -0.5F, glm::vec3(0.0F));
}

void plane(std::vector<MeshVertex>& out) {
    quad(out, {-0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, 0.5F}, {-0.5F, 0.0F, 0.5F}, {0.0F, -1.0F, 0.0F});
}

void torus(std::vector<MeshVertex>& out) {
    constexpr float kRing = 0.5F;
    constexpr float kTube = 0.15F;
    constexpr int kTubeSteps = 8;
    auto point = [](int s, int t) {
        const float a = kTau * static_cast<float>(s) / kSegments;
        const float b = kTau * static_cast<float>(t) / kTubeSteps;
        return around(a, kRing + std::cos(b) * kTube, std::sin(b) * kTube);
    };
    for (int s = 0; s < kSegments; ++s) {
        const float mid = kTau * (static_cast<float>(s) + 0.5F) / kSegments;
        // The centre of the tube at the middle of this segment. The origin would not do: faces
        // around the hole point towards the y axis, and triangle() would flip them.
        const glm::vec3 inside = around(mid, kRing, 0.0F);
        for (int t = 0; t < kTubeSteps; ++t) {
            // s + 1 and t + 1 may reach a full turn, where sine and cosine come back to the start
            // and close the ring.
            quad(out, point(s, t), point(s + 1, t), point(s + 1, t + 1), point(s, t + 1), inside);
        }
    }
}

}  // namespace

bool ProceduralMesh::build(std::string_view name, std::vector<MeshVertex>& out) {
    out.clear();
    if (name == "box") {
        box(out);
    } else if (name == "sphere") {
        sphere(out);
    } else if (name == "capsule") {
        capsule(out);
    } else if (name == "cylinder") {
        cylinder(out);
    } else if (name == "cone") {
        cone(out);
    } else if (name == "plane") {
        plane(out);
    } else if (name == "torus") {
        torus(out);
    } else {
        return false;
    }
    return true;
}

}  // namespace engine

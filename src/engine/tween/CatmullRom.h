#pragma once

#include <glm/glm.hpp>
// GLM marks its gtx extensions experimental; the spline functions have kept their form for years.
#ifndef GLM_ENABLE_EXPERIMENTAL
#define GLM_ENABLE_EXPERIMENTAL
#endif
#include <glm/gtx/spline.hpp>

#include <cstddef>
#include <span>

namespace engine {

// Uniform Catmull-Rom curves (GLM's: glm::catmullRom(p0, p1, p2, p3, s) is the segment from p1 at
// s = 0 to p2 at s = 1, p0 and p3 shaping the tangents), shared by tween paths and the rail camera.
// Header-only: the rail camera sits in the scene library, below the tweens, and uses these without
// linking them.

// Point s of segment `segment` (from points[segment] to points[segment + 1]) of the curve through
// every one of `points`. Beyond the ends the neighbour is mirrored, so the curve leaves and arrives
// heading along its first and last segment. Precondition: segment + 1 < points.size().
inline glm::vec3 catmullRomThrough(std::span<const glm::vec3> points, std::size_t segment, float s) {
    const glm::vec3 p1 = points[segment];
    const glm::vec3 p2 = points[segment + 1];
    const glm::vec3 p0 = segment > 0 ? points[segment - 1] : 2.0F * p1 - p2;
    const glm::vec3 p3 = segment + 2 < points.size() ? points[segment + 2] : 2.0F * p2 - p1;
    return glm::catmullRom(p0, p1, p2, p3, s);
}

}  // namespace engine

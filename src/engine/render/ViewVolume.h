#pragma once

#include <glm/glm.hpp>

#include <array>

namespace engine {

// The part of the world a projection keeps: the six planes of its clip space. A sphere wholly
// outside one of them gives no pixel, so whatever it bounds can be left undrawn without changing
// a single one; a sphere that touches the volume, or lies just outside it, counts as shown.
class ViewVolume {
public:
    // `worldToClip` takes world points to OpenGL clip space (-w..w on every axis).
    explicit ViewVolume(const glm::mat4& worldToClip);

    bool mayShow(glm::vec3 center, float radius) const;

private:
    // Inward normals of unit length, with the offset in w.
    std::array<glm::vec4, 6> planes_{};
};

}  // namespace engine

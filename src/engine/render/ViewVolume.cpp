#include "engine/render/ViewVolume.h"

namespace engine {

namespace {

// Rounding in the matrices and in the bounds must never cut a sphere that reaches in.
constexpr float kMargin = 1e-3F;

}  // namespace

ViewVolume::ViewVolume(const glm::mat4& worldToClip) {
    const glm::mat4 rows = glm::transpose(worldToClip);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(2 * axis)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(2 * axis + 1)] = rows[3] - rows[axis];
    }
    for (glm::vec4& p : planes_) {
        const float length = glm::length(glm::vec3(p));
        // A plane the matrix squashed to nothing cuts nothing.
        p = length > 0.0F ? p / length : glm::vec4(0.0F, 0.0F, 0.0F, 1.0F);
    }
}

bool ViewVolume::mayShow(glm::vec3 center, float radius) const {
    const float reach = radius + kMargin * (1.0F + radius);
    for (const glm::vec4& p : planes_) {
        if (glm::dot(glm::vec3(p), center) + p.w < -reach) return false;
    }
    return true;
}

}  // namespace engine

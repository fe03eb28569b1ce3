/*
 * Builds the view and projection matrices that together take world points to OpenGL clip space.
 */
#include "engine/render/CameraMath.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

glm::mat4 cameraViewMatrix(glm::vec3 position, glm::quat rotation) {
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0F), position) * glm::mat4_cast(rotation);
    // A point 5 units ahead has z = 5 in the camera's frame and -5 after the mirror, where
    // glm::perspective expects it.
    return glm::scale(glm::mat4(1.0F), glm::vec3(1.0F, 1.0F, -1.0F)) * glm::inverse(cameraToWorld);
}

glm::mat4 cameraProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    // At 0 or 180 degrees the tangent of the half angle is zero or unbounded, which leaves no
    // usable projection.
    const float fov = std::clamp(fieldOfViewDegrees, 1.0F, 179.0F);
    return glm::perspective(glm::radians(fov), aspect > 0.0F ? aspect : 1.0F, nearPlane, farPlane);
}

}  // namespace engine

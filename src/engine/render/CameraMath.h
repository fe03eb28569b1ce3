#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// World axes are x right, y up, z forward, while OpenGL's view space looks down -z. The view
// matrix therefore mirrors z after moving the world into the camera's frame: the camera's +z
// goes into the screen and its +x to the right. The mirror flips the winding of every triangle
// on screen, so faces that wind counter-clockwise in world terms show clockwise (see Renderer).
glm::mat4 cameraViewMatrix(glm::vec3 position, glm::quat rotation);
// Vertical field of view in degrees; aspect is width / height (a zero height counts as one).
glm::mat4 cameraProjectionMatrix(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);

}  // namespace engine

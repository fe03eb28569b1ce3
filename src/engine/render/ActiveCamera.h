#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Scene;

struct CameraView {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    float fieldOfView = 60.0F;
};

// The camera the world is seen from. The battle swaps cameras by activating one object and
// deactivating the other, so the rule is about activity alone: the first active and enabled
// RailCamera in scene order (depth first from the roots), else the first active and enabled
// FollowCamera, else a fixed view from behind and above the origin down the track. A rail camera
// wins a tie because it is only ever switched on to take over from the follow camera.
CameraView activeCameraView(const Scene& scene);

}  // namespace engine

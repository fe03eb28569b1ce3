#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

namespace engine {

// Holds its object at one spot of a camera's view, turned as the camera is: world meshes that read
// as part of the screen (a gauge the player must watch) whatever the camera does. Placed when shown
// and after every LateUpdate of the pin, so a camera must be placed earlier in the tick (made
// before the pin) for the two never to lag a frame apart.
class ScreenPin final : public Component {
public:
    // The camera's object; null leaves the pinned object where it is.
    Handle<GameObject> camera;
    // In the camera's frame: x to the right of the screen, y up, z the distance in front.
    glm::vec3 offset{0.0F, 0.0F, 5.0F};

    void OnEnable() override { place(); }
    void LateUpdate() override { place(); }
    void place();
};

}  // namespace engine

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

// A virtual camera that keeps a fixed world offset from its target and looks at it. Active while
// its object is active; when it is not, another camera (a rail camera) takes over the view.
class FollowCamera final : public Component {
public:
    struct Settings {
        glm::vec3 offset{0.0F, 10.0F, -12.0F};
        // Seconds to close most of the gap to the wanted position; 0 snaps.
        float damping = 0.0F;
        // Point looked at, relative to the target.
        glm::vec3 lookOffset{0.0F, 1.0F, 6.0F};
        // The axes `offset` and `lookOffset` are read in: the world's unless turned, so a view can
        // keep to the heading something had without turning with it as it tumbles.
        glm::quat frame{1.0F, 0.0F, 0.0F, 0.0F};
        float fieldOfView = 60.0F;
    };

    Settings settings;

    void setTarget(GameObject* target) { target_ = Handle<GameObject>(target); }
    GameObject* target() const { return target_.get(); }
    // Places the camera at once, without damping: a new level must not start with a swoop.
    void snap();

    void LateUpdate() override;

private:
    void place(float dt);

    Handle<GameObject> target_;
};

}  // namespace engine

#include "battle/DollyRail.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RailCamera.h"

#include <algorithm>

void DollyRail::OnEnable() {
    auto* camera = gameObject().getComponent<engine::RailCamera>();
    worldRail_.clear();
    for (glm::vec3 p : localRail) worldRail_.push_back(world(fitted(p)));
    placeFocus(camera != nullptr ? camera->pathPosition() : 0.0F);
    if (camera == nullptr) return;
    camera->settings.rail = worldRail_;
    camera->snap();
}

// The close shot and the shake bend the rail itself rather than move the camera off it, so they
// hold whichever of the two components runs first in a tick.
void DollyRail::LateUpdate() {
    auto* camera = gameObject().getComponent<engine::RailCamera>();
    if (camera == nullptr) return;
    const float w = std::clamp(closeUp, 0.0F, 1.0F);
    if (w > 0.0F || shake != glm::vec3(0.0F) || camera->settings.rail != worldRail_) {
        const glm::vec3 close = world(fitted(localCloseUp));
        camera->settings.rail.resize(worldRail_.size());
        for (std::size_t i = 0; i < worldRail_.size(); ++i) camera->settings.rail[i] = glm::mix(worldRail_[i], close, w) + shake;
    }
    placeFocus(camera->pathPosition());
    camera->snap();
}

glm::vec3 DollyRail::world(glm::vec3 local) const {
    const engine::Transform* parent = transform().parent();
    return parent != nullptr ? parent->transformPoint(local) : local;
}

void DollyRail::placeFocus(float pathPosition) {
    engine::GameObject* target = focus.get();
    if (target == nullptr) return;
    const glm::vec3 onRail = fitted(glm::mix(localFocus, localFocusEnd, pathPosition));
    const glm::vec3 close = fitted(localCloseUpFocus);
    // The focus is a sibling of the camera: its local space is the rail's.
    target->transform().setLocalPosition(glm::mix(onRail, close, std::clamp(closeUp, 0.0F, 1.0F)) + shake);
}

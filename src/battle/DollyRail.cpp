/*
 * Rebuilds the camera's world-space rail on each enable and moves the look-at point every late
 * update, snapping the camera after either change.
 */
#include "battle/DollyRail.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RailCamera.h"

void DollyRail::OnEnable() {
    auto* camera = gameObject().getComponent<engine::RailCamera>();
    placeFocus(camera != nullptr ? camera->pathPosition() : 0.0F);
    if (camera == nullptr) return;
    const engine::Transform* parent = transform().parent();
    camera->settings.rail.clear();
    // localRail itself stays unscaled, so enabling again with another scale starts from the
    // original points instead of compounding.
    for (glm::vec3 p : localRail) {
        const glm::vec3 local = fitted(p);
        camera->settings.rail.push_back(parent != nullptr ? parent->transformPoint(local) : local);
    }
    camera->snap();
}

void DollyRail::LateUpdate() {
    auto* camera = gameObject().getComponent<engine::RailCamera>();
    if (camera == nullptr) return;
    placeFocus(camera->pathPosition());
    camera->snap();
}

void DollyRail::placeFocus(float pathPosition) {
    if (engine::GameObject* target = focus.get()) {
        // Stays in local space, unlike the rail, because the focus shares the rail's parent.
        target->transform().setLocalPosition(fitted(glm::mix(localFocus, localFocusEnd, pathPosition)));
    }
}

#include "battle/DollyRail.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RailCamera.h"

void DollyRail::OnEnable() {
    auto* camera = gameObject().getComponent<engine::RailCamera>();
    if (camera == nullptr) return;
    const engine::Transform* parent = transform().parent();
    camera->settings.rail.clear();
    for (glm::vec3 p : localRail) camera->settings.rail.push_back(parent != nullptr ? parent->transformPoint(p) : p);
    camera->snap();
}

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <vector>

// Lays a rail camera's rail out in its parent's space: an arena is built before it is placed, so
// its rail is written in arena coordinates and turned into world points once the arena is live.
// The fighters grow with the food eaten and stand farther apart when big, so the rail and the
// point looked at are scaled about `pivot` (where the player stands) by `scale` each time the
// camera is shown: the same framing of both fighters at any size. The point looked at moves with
// the camera's path position, from `localFocus` at 0 to `localFocusEnd` at 1, so each end of the
// rail frames the fighters where that turn wants them.
class DollyRail final : public engine::Component {
public:
    std::vector<glm::vec3> localRail;
    glm::vec3 pivot{0.0F};
    float scale = 1.0F;
    // The rail camera's look-at object, a sibling laid out with the rail; may be null.
    engine::Handle<engine::GameObject> focus;
    glm::vec3 localFocus{0.0F};
    glm::vec3 localFocusEnd{0.0F};
    // A close shot the battle's show cuts towards (0 none, 1 all the way): the camera at
    // `localCloseUp` looking at `localCloseUpFocus`, both laid out as the rail is.
    float closeUp = 0.0F;
    glm::vec3 localCloseUp{0.0F};
    glm::vec3 localCloseUpFocus{0.0F};
    // World offset added to the camera after everything else: a blow's shake.
    glm::vec3 shake{0.0F};

    void OnEnable() override;
    // After the rail camera's own: it turns the camera to the moved focus at once.
    void LateUpdate() override;

private:
    glm::vec3 fitted(glm::vec3 local) const { return pivot + (local - pivot) * scale; }
    glm::vec3 world(glm::vec3 local) const;
    void placeFocus(float pathPosition);

    // The rail in world points, as laid out when the camera was shown.
    std::vector<glm::vec3> worldRail_;
};

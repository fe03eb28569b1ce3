#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>

#include <vector>

// Lays a rail camera's rail out in its parent's space: an arena is built before it is placed, so
// its rail is written in arena coordinates and turned into world points once the arena is live.
class DollyRail final : public engine::Component {
public:
    std::vector<glm::vec3> localRail;

    void OnEnable() override;
};

#pragma once

#include "engine/scene/Component.h"

#include <glm/gtc/quaternion.hpp>

// Spins a decorative object about its own vertical axis.
class Rotate final : public engine::Component {
public:
    float speed = 1.0F;  // degrees per second

    void Update() override;

private:
    float stepDegrees_ = 0.0F;
    glm::quat step_{1.0F, 0.0F, 0.0F, 0.0F};
};

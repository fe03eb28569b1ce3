#pragma once

#include "engine/scene/Component.h"

// Spins a decorative object about its own vertical axis.
class Rotate final : public engine::Component {
public:
    float speed = 1.0F;  // degrees per second

    void Update() override;
};

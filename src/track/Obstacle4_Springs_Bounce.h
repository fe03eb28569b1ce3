#pragma once

#include "engine/scene/Component.h"

// Springs that shoot out along their local x and slowly draw back in.
class Obstacle4_Springs_Bounce final : public engine::Component {
public:
    void Start() override;

private:
    void Bounce();
    void Shrink();
};

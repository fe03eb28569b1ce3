#pragma once

#include "engine/scene/Component.h"

// A sphere that stays put and pulses between big and small.
class Obstacle3_ImmobileSphere final : public engine::Component {
public:
    void Start() override;

private:
    void ScaleBig();
    void ScaleSmall();
};

#pragma once

#include "engine/scene/Component.h"

// Spins its object for ever about one world axis, a full turn every `timePerRound` seconds.
class Obstacle_SelfSpinner final : public engine::Component {
public:
    enum class spinAxis { x = 0, y = 1, z = 2 };

    spinAxis spinningAxis = spinAxis::x;
    float timePerRound = 2.0F;
    // +360° per round on the axis when true, -360° when false.
    bool clockwise = true;

    void Start() override;
};

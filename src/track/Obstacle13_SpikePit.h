#pragma once

#include "engine/scene/Component.h"

// A pit of spikes sliding 7.5 to -x from where it was placed and back. Its targets are absolute,
// so it returns exactly to its start on every cycle and never drifts.
class Obstacle13_SpikePit final : public engine::Component {
public:
    float movingTime = 1.0F;

    void Start() override;

private:
    void SlideLeft();
    void SlideRight();

    float originalXPos = 0.0F;
};

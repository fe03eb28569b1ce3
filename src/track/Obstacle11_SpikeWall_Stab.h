#pragma once

#include "engine/scene/Component.h"

// A wall of spikes that draws back along its local x and stabs out again.
class Obstacle11_SpikeWall_Stab final : public engine::Component {
public:
    bool leftSide = false;

    void Start() override;

private:
    void Shrink();
    void Stab();

    // The range turns negative for a right-side wall only after its first draw-back has been
    // aimed, so that wall first moves 2.7 to -x and from then on oscillates between -5.4 and -2.7.
    float movementRange = 2.7F;
};

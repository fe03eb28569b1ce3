#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"

#include <functional>

// A spiked barrier swinging half a turn about world z one way, then back, with a 2.5° recoil at
// each end.
class Obstacle15_SpikeBarrier_Spin final : public engine::Component {
public:
    void Start() override;

private:
    void RotateAntiClockwise();
    void OffsetRotateClockwise();
    void RotateClockwise();
    void OffsetRotateAntiClockwise();
    void Turn(float degrees, float duration, engine::Ease ease, float delay, std::function<void()> next);
};

#pragma once

#include "engine/scene/Component.h"
#include "engine/tween/TweenManager.h"

#include <functional>

// A spiked cylinder travelling round a rectangle in its local y-z plane: back, down, forward, up,
// pausing before each leg. Each leg is relative to where the previous one ended.
class Obstacle16_RollingSpikeCylinder_Movement final : public engine::Component {
public:
    float yRange = 2.0F;
    float zRange = 4.0F;
    float phaseTime = 1.0F;
    float stallTime = 0.5F;

    void Start() override;

private:
    void Back();
    void Down();
    void Forward();
    void Up();
    void Leg(engine::Axis axis, float delta, std::function<void()> next);
};

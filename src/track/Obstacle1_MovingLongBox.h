#pragma once

#include "engine/scene/Component.h"

// A long box sliding left and right along its local x, pausing before each slide.
class Obstacle1_MovingLongBox final : public engine::Component {
public:
    bool moving = false;
    float movingTime = 1.0F;

    void Start() override;

private:
    void SlideLeft();
    void SlideRight();
};

#pragma once

#include "engine/scene/Component.h"

// An obstacle sliding to and fro along world x, pausing before each slide.
class Obstacle_XMovement final : public engine::Component {
public:
    bool moving = false;
    float movingRange = 4.0F;
    float movingTime = 1.0F;
    float stallTime = 0.5F;

    void Start() override;

private:
    void SlideLeft();
    void SlideRight();
};

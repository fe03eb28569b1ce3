#pragma once

#include "engine/scene/Component.h"

// An axe swinging between 75° either side of hanging straight down, about its local z.
class Obstacle9_Axe final : public engine::Component {
public:
    float timeARound = 3.0F;

    void Start() override;

private:
    void SlideRight();
    void SlideLeft();
};

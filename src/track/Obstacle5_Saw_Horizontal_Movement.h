#pragma once

#include "engine/scene/Component.h"

// A saw running to and fro along its local x, pausing at each end.
class Obstacle5_Saw_Horizontal_Movement final : public engine::Component {
public:
    bool moving = false;
    // Starts at the left end: the first run goes right.
    bool moveFromLeft = false;
    float movementRange = 4.0F;

    void Start() override;

private:
    void MoveRight();
    void MoveLeft();
};

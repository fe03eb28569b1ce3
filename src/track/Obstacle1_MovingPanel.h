#pragma once

#include "engine/scene/Component.h"

// A panel sliding across the track (local x) or up and down (local y), pausing at each end.
class Obstacle1_MovingPanel final : public engine::Component {
public:
    bool horizontalMove = false;
    float verticalMovingTime = 1.0F;
    bool movingFromLeft = false;
    bool movingFromTop = false;

    void Start() override;

private:
    void MoveFromLeft();
    void MoveFromRight();
    void MoveFromTop();
    void MoveFromBottom();
};

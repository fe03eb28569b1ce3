#pragma once

#include "engine/scene/Component.h"

// A sphere bouncing up and down in world y, squashing on landing and stretching back as it
// takes off again.
class Obstacle2_MobileSphere final : public engine::Component {
public:
    // Starts in the air: the first move is the fall.
    bool initOnAir = false;

    void Start() override;

private:
    void MoveUp();
    void MoveDown();
    void Shrink();
    // StretchOut and MoveUp together: the take-off begins while the squash springs back.
    void Rebound();
};

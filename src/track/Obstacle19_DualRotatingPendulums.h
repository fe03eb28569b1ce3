#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

// Two pendulums lifted 60° in turn, the first to -z, the second to +z, each dropped back before
// the other lifts.
class Obstacle19_DualRotatingPendulums final : public engine::Component {
public:
    engine::Handle<engine::GameObject> rotatingPart1;
    engine::Handle<engine::GameObject> rotatingPart2;
    bool canRotate = true;

    void Start() override;

private:
    void LiftUpPendulum1();
    void PutDownPendulum1();
    void LiftUpPendulum2();
    void PutDownPendulum2();
};

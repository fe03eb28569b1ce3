#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class TextLabel3D;
}

// The timing gauge of the end of a level: an arrow swinging across a dial until a user freezes it.
// It knows nothing of its users; the boss battle and the bonus jump read and write these fields.
// Hiding and showing the gauge keeps the angle and direction; each showing picks a new speed.
class PowerBar final : public engine::Component {
public:
    static constexpr float kTurnAngle = 89.0F;

    // The needle; its local rotation about z shows the angle.
    engine::Handle<engine::GameObject> arrow;
    engine::Handle<engine::TextLabel3D> textMaxDamage;
    // Degrees per second.
    float speed = 50.0F;
    // Degrees, 0 at the centre. Past either turn angle by at most one frame's step.
    float currentPoint = 0.0F;
    bool isStop = false;
    // Travel towards increasing angles; the first swing runs towards negative ones.
    bool isRight = false;

    void OnEnable() override;
    void Update() override;

    // One frame of swing over `deltaSeconds`.
    void Swing(float deltaSeconds);

    // Swing speed for a stored level number: faster with the level, capped at 180.
    static float SpeedFor(int level);
};

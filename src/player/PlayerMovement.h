#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

namespace engine {
class CharacterMover;
}
class PlayerManager;

// Turns one-finger input into the runner's motion: holding runs forward at a per-tick step that
// ramps to a cap, horizontal finger travel is paid out as sideways steps whose speed grows with
// how hard the player drags, and the body yaws toward the side it moves to. Acts only in Ingame.
// Every step is per tick, not per second: the game runs a fixed 60 Hz tick.
class PlayerMovement final : public engine::Component {
public:
    // This tick's primary pointer, as the movement step reads it.
    struct Pointer {
        bool down = false;
        bool up = false;
        bool held = false;
        float x = 0.0F;  // pixels
    };

    engine::Handle<PlayerManager> playerManager;
    engine::Handle<engine::CharacterMover> characterController;
    glm::vec3 currRotation{0.0F};
    float CurrRotationY = 0.0F;
    float maxSpeedHoz = 0.5F;
    float checkDirection = 0.0005F;
    float xAxis = 0.0F;
    float zAxis = 0.0F;
    float newX = 0.0F;
    float preposX = -10000.0F;
    float kConvertPxtoWorldUnit = 45.0F;
    float speedmoveHozi = 0.0F;
    float maxSpeedHori = 12.5F;
    float kIncreaseSpeedHori = 1.0F;
    float minksh = 0.8F;
    float maxksh = 2.0F;
    float minsh = 11.0F;
    float maxsh = 16.0F;
    float mindxin = 0.05F;
    float maxndxin = 1.0F;

    void Start() override;
    void LateUpdate() override;

    // One movement step with the given pointer and tick length.
    void Step(const Pointer& pointer, float dt);
    void SwichToRunAnim();

private:
    void Move(glm::vec3 displacement);
    void MoveHorizontal(float dt);
    void IncreaseSpeed();
    void CalculateRotation();
    void ChangeRotation(float dt);
    void DecreaseRotation(float dt);
    void CrossFade(const char* state);
    void applyRotation();
};

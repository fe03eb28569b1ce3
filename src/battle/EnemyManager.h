#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <vector>

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine
class BatlleEndGame;

// The boss: its health, the damage waiting for its hit animation, and the ragdoll that replaces
// the animated model at the knock-out.
class EnemyManager final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> ragdoll;
    int healthCurrent = 0;
    int healthMinus = 0;
    int attack = 0;
    std::vector<engine::Handle<engine::Rigidbody>> rigidbodies;
    // Null until the battle starts.
    engine::Handle<BatlleEndGame> batlleEnd;

    void OnEnable() override;

    void ApplyDamage();
    void SetHealthToMinus(int damage) { healthMinus = damage; }
};

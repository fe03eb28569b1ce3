#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Prefab.h"

namespace engine {
class Animator;
}

// Sits on the boss's animated model and turns its clips' events into battle actions. Between
// actions it lets a played-out slap or flinch settle back into Idle, as a controller's exit
// transition would.
class EnemyAnimationHandle final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> posFxSlap;
    engine::Prefab fxSlapTemplate;

    void Awake() override;
    void Update() override;

    void SendDamage(int index);
    void TakeDamage();
};

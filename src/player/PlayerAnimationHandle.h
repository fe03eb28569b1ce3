#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Prefab.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

// Sits on the animated body and turns its clips' events into battle actions.
class PlayerAnimationHandle final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> posFxSlap;
    engine::Prefab fxSlap;
    engine::Prefab fxSlapHit;

    void Awake() override;

    void TakeDamage();
    void SendDamage(int index);
    void PrepareJump();
};

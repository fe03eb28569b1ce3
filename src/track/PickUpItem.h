#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "track/ItemType.h"

namespace engine {
class Collider;
class ParticleEffect;
}  // namespace engine

// A key, gift or coin on the track. The player collects it; anything touching it retires it.
class PickUpItem final : public engine::Component {
public:
    static constexpr float kRemoveAfter = 2.0F;

    engine::Handle<engine::GameObject> glowFx;
    engine::Handle<engine::ParticleEffect> grapFX;
    engine::Handle<engine::GameObject> mesh;
    ItemType itemType = ItemType::COIN;

    void OnTriggerEnter(engine::Collider& other) override;
};

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine {
class Collider;
class ParticleEffect;
}  // namespace engine

// Food on the track: the player counts it (its size, health and combo); the food itself only shows
// that it was eaten and can never be eaten twice.
class FoodItem final : public engine::Component {
public:
    engine::Handle<engine::GameObject> display;
    engine::Handle<engine::ParticleEffect> grapFx;

    void OnTriggerEnter(engine::Collider& other) override;
};

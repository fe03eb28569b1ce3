#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

// On the arena's entry trigger: the player crossing it starts the battle.
class DetectorBatlle final : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

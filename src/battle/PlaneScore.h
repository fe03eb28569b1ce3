#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Collider;
class MeshRenderer;
class TextLabel3D;
}  // namespace engine
class BatlleEndGame;

// One score plane behind the arena: its label shows a multiplier, and the first part of the
// launched boss to reach any plane ends the battle.
class PlaneScore final : public engine::Component {
public:
    engine::Handle<engine::MeshRenderer> meshRenderer;
    engine::Handle<engine::TextLabel3D> text;
    engine::Handle<BatlleEndGame> batlleEndGame;

    void Init(BatlleEndGame& owner);
    void OnTriggerEnter(engine::Collider& other) override;

    // Counts this plane as touched by the boss: the first touch of any plane turns it green and
    // starts the win sequence; later ones are ignored.
    void Touch();
    // This plane is the one the boss came down on.
    bool landedOn() const { return landedOn_; }

private:
    bool landedOn_ = false;
};

#pragma once

namespace engine {
class GameObject;
}
class PlayerManager;

// The player character: capsule mover, movement, the animated body with its head-item holder and
// super-power look, and the hidden rag-doll that replaces the body on death.
class PlayerBuilder {
public:
    // Fills `root` (built switched off) and returns its PlayerManager.
    static PlayerManager& build(engine::GameObject& root);
    // The super-power halo on the player and its trail, a world object of its own since the
    // trail stays where it was laid; returned switched off.
    static engine::GameObject& buildSuperTrail(PlayerManager& player);
};

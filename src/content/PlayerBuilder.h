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
};

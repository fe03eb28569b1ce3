#pragma once

#include "engine/physics/Collider.h"

#include <glm/glm.hpp>

namespace engine {

// An upright capsule moved by displacements, as a character controller: move() sweeps the capsule
// and slides along whatever solid collider it meets (rails, walls, the ground), so it never passes
// through a wall however thin or however far one call moves it. Triggers never block it; as a
// kinematic collider it still reports trigger contacts at each step. Gravity is the caller's: push
// it down every tick and read isGrounded().
//
// move() allocates nothing once the capsule has joined the world. Without a world it just moves
// the object.
class CharacterMover final : public Collider {
public:
    // Gap kept between the capsule and what it touches, so the next sweep starts clear of it.
    static constexpr float kSkinWidth = 0.01F;
    // Surfaces whose normal is at most this far from straight up count as ground (45 degrees).
    static constexpr float kGroundNormalY = 0.7071F;

    CharacterMover();
    explicit CharacterMover(float radius, float height, glm::vec3 center = glm::vec3(0.0F, 1.0F, 0.0F));

    // Moves the object by `displacement` in world units, sliding along what blocks it.
    void move(glm::vec3 displacement);

    // The last move() touched ground below the capsule.
    bool isGrounded() const { return grounded_; }
    // The last move() was blocked by something other than ground.
    bool hitSides() const { return hitSides_; }

private:
    // Furthest free travel of the capsule along `delta` from `from`: the fraction of `delta` and
    // the normal of the surface hit; false when nothing is in the way.
    bool sweep(glm::vec3 from, glm::vec3 delta, float& fraction, glm::vec3& normal) const;

    bool grounded_ = false;
    bool hitSides_ = false;
};

}  // namespace engine

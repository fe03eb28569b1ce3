/*
 * Schedules one delayed release of the body's constraints, and deactivates the whole obstacle when
 * the tagged object enters its trigger.
 */
#include "track/FragileObstacle.h"

#include "engine/Runtime.h"
#include "engine/physics/Collider.h"

namespace {

constexpr float kHoldTime = 0.5F;

}  // namespace

void FragileObstacle::Start() {
    engine::Runtime::current().routines().invoke(*this, kHoldTime, [this] {
        // The handle is resolved when the delay ends, and an empty one is skipped.
        if (engine::Rigidbody* body = rig.get()) body->setConstraints(engine::RigidbodyConstraints::None);
    });
}

void FragileObstacle::OnTriggerEnter(engine::Collider& other) { OnEntered(other.gameObject()); }

void FragileObstacle::OnEntered(const engine::GameObject& other) {
    if (other.compareTag("NeutralStandardCollider")) gameObject().setActive(false);
}

/*
 * Stores the settings of a rigid body and passes changes on to the Bullet body that the object's
 * Collider owns. Enabling looks up the Collider and, like disabling, queues it to be rebuilt by
 * its world. Setters record the new value first and touch Bullet only if body() finds a live body,
 * so they also work before the collider joins. Velocities set in that interval wait in the pending
 * fields, whereas forces are dropped.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

using bullet::toBt;
using bullet::toGlm;

// The collider must have joined and must have been tied to this very component; otherwise the
// result is null, so callers test it before every use.
btRigidBody* Rigidbody::body() const {
    const Collider* c = collider_.get();
    if (c == nullptr || c->state_ != Collider::State::In || c->rigidbody_.get() != this) return nullptr;
    return btRigidBody::upcast(c->object_.get());
}

void Rigidbody::OnEnable() {
    collider_ = gameObject().getComponent<Collider>();
    rebuildCollider();
}

void Rigidbody::OnDisable() { rebuildCollider(); }

// Does nothing when the object has no Collider or the Collider is in no world.
void Rigidbody::rebuildCollider() {
    Collider* c = collider_.get();
    if (c != nullptr && c->world_ != nullptr) c->world_->requeue(*c);
}

void Rigidbody::setKinematic(bool kinematic) {
    if (settings_.isKinematic == kinematic) return;
    settings_.isKinematic = kinematic;
    btRigidBody* b = body();
    if (b == nullptr) return;
    Collider& c = *collider_.get();
    // Bullet sorts bodies into static, kinematic and simulated when they are added, so the body
    // goes out and back in; its serial stays, and with it its trigger contacts.
    c.world_->removeFromBullet(c);
    // Motion from the old mode must not carry over, so the body starts the new one at rest.
    b->setLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
    b->setAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
    b->clearForces();
    c.readPose();
    c.applyBody();
    c.placeObject(true);
    c.world_->addToBullet(c);
    // Forced because Bullet's plain setter refuses to leave the states that disable deactivation
    // or simulation.
    b->forceActivationState(ACTIVE_TAG);
    b->setDeactivationTime(0.0F);
}

void Rigidbody::setMass(float mass) {
    settings_.mass = mass;
    if (body() != nullptr) collider_->applyBody();
}

void Rigidbody::setUseGravity(bool use) {
    settings_.useGravity = use;
    if (body() != nullptr) collider_->applyBody();
}

void Rigidbody::setConstraints(std::uint32_t constraints) {
    settings_.constraints = constraints;
    if (btRigidBody* b = body()) {
        collider_->applyBody();
        b->activate(true);
        // Activating wakes only the Bullet body; the world must also look at a parked collider
        // again.
        collider_->world_->unpark(*collider_);
    }
}

glm::vec3 Rigidbody::velocity() const {
    if (settings_.isKinematic) return glm::vec3(0.0F);
    const btRigidBody* b = body();
    return b != nullptr ? toGlm(b->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::setVelocity(glm::vec3 velocity) {
    if (settings_.isKinematic) return;
    if (btRigidBody* b = body()) {
        b->setLinearVelocity(toBt(velocity));
        b->activate(true);
    } else {
        pendingVelocity_ = velocity;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (settings_.isKinematic) return glm::vec3(0.0F);
    const btRigidBody* b = body();
    return b != nullptr ? toGlm(b->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(glm::vec3 radiansPerSecond) {
    if (settings_.isKinematic) return;
    if (btRigidBody* b = body()) {
        b->setAngularVelocity(toBt(radiansPerSecond));
        b->activate(true);
    } else {
        pendingAngularVelocity_ = radiansPerSecond;
    }
}

void Rigidbody::addForce(glm::vec3 force, ForceMode mode) {
    btRigidBody* b = body();
    if (settings_.isKinematic || b == nullptr) return;
    switch (mode) {
        case ForceMode::Force: b->applyCentralForce(toBt(force)); break;
        // Bullet divides by mass later: 3 on a mass of 4 becomes a force of 12 and accelerates by
        // 3.
        case ForceMode::Acceleration: b->applyCentralForce(toBt(force) * b->getMass()); break;
        case ForceMode::Impulse: b->applyCentralImpulse(toBt(force)); break;
        // The linear factor masks frozen axes: with factor (1, 0, 1), a change of (2, 5, 0) adds
        // (2, 0, 0).
        case ForceMode::VelocityChange: b->setLinearVelocity(b->getLinearVelocity() + toBt(force) * b->getLinearFactor()); break;
    }
    b->activate(true);
}

// False without a body, so a collider still waiting to join does not count as asleep.
bool Rigidbody::isSleeping() const {
    const btRigidBody* b = body();
    return b != nullptr && !b->isActive();
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = body()) {
        b->activate(true);
        collider_->world_->unpark(*collider_);
    }
}

}  // namespace engine

#include "engine/physics/Collider.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <new>

namespace engine {
namespace {

// Bullet misbehaves on degenerate shapes, so a zero size or scale still leaves a sliver.
constexpr float kMinDimension = 1e-4F;

constexpr int kBodyKindFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                               btCollisionObject::CF_NO_CONTACT_RESPONSE;

float axisFactor(std::uint32_t constraints, std::uint32_t frozen) { return (constraints & frozen) != 0 ? 0.0F : 1.0F; }

}  // namespace

using bullet::toBt;
using bullet::toGlm;

void Collider::BulletDelete::operator()(btCollisionShape* shape) const { delete shape; }

void Collider::BulletDelete::operator()(btCollisionObject* object) const { delete object; }

Collider::~Collider() {
    if (world_ != nullptr) world_->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return rigidbody_.get(); }

glm::vec3 Collider::worldCenter() const {
    if (object_ != nullptr) return toGlm(object_->getWorldTransform().getOrigin());
    return transform().transformPoint(settings.center);
}

void Collider::OnEnable() {
    world_ = PhysicsWorld::currentOrNull();
    if (world_ != nullptr) world_->enqueue(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->remove(*this);
}

glm::vec3 Collider::scaledDimensions(glm::vec3 lossyScale) const {
    const glm::vec3 s = glm::abs(lossyScale);
    switch (settings.shape) {
        case ColliderShape::Box: return glm::max(glm::abs(settings.size) * s * 0.5F, glm::vec3(kMinDimension));
        case ColliderShape::Sphere:
            return {std::max(std::abs(settings.radius) * std::max({s.x, s.y, s.z}), kMinDimension), 0.0F, 0.0F};
        case ColliderShape::Capsule: {
            const float r = std::max(std::abs(settings.radius) * std::max(s.x, s.z), kMinDimension);
            const float h = std::max(std::abs(settings.height) * s.y, 2.0F * r);
            return {r, h - 2.0F * r, 0.0F};
        }
    }
    return glm::vec3(kMinDimension);
}

void Collider::makeShape(glm::vec3 dims) {
    // A shape of the same kind is rebuilt in its own storage: Bullet's pair algorithms and the
    // object keep pointers to it, and a growing character must not allocate.
    void* storage = nullptr;
    if (shape_ != nullptr && builtShape_ == settings.shape) {
        storage = dynamic_cast<void*>(shape_.get());
        shape_->~btCollisionShape();
    }
    btCollisionShape* made = nullptr;
    switch (settings.shape) {
        case ColliderShape::Box:
            made = storage != nullptr ? new (storage) btBoxShape(toBt(dims)) : new btBoxShape(toBt(dims));
            break;
        case ColliderShape::Sphere:
            made = storage != nullptr ? new (storage) btSphereShape(dims.x) : new btSphereShape(dims.x);
            break;
        case ColliderShape::Capsule:
            made = storage != nullptr ? new (storage) btCapsuleShape(dims.x, dims.y) : new btCapsuleShape(dims.x, dims.y);
            break;
    }
    if (storage == nullptr) {
        shape_.reset(made);
        builtShape_ = settings.shape;
    }
    dims_ = dims;
}

void Collider::readPose() {
    const Transform& t = transform();
    position_ = t.position();
    rotation_ = t.rotation();
    scale_ = t.lossyScale();
    seenPose_ = t.poseVersion();
    layer_ = std::clamp(gameObject().layer(), 0, Layers::kCount - 1);
    trigger_ = settings.isTrigger;
}

bool Collider::isStaticInWorld() const { return settings.isStatic && !rigidbody_; }

bool Collider::isSimulated() const {
    const Rigidbody* rb = rigidbody_.get();
    return rb != nullptr && !rb->isKinematic();
}

int Collider::bulletFlags() const {
    int flags = object_ != nullptr ? object_->getCollisionFlags() & ~kBodyKindFlags : 0;
    if (isStaticInWorld()) {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    } else if (!isSimulated()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    if (trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    return flags;
}

void Collider::build() {
    readPose();
    Rigidbody* rb = gameObject().getComponent<Rigidbody>();
    rigidbody_ = rb != nullptr && rb->isActiveAndEnabled() && !rb->isDestroyPending() ? rb : nullptr;
    rb = rigidbody_.get();
    // The Rigidbody may have been enabled before this collider existed.
    if (rb != nullptr) rb->collider_ = this;
    object_.reset();
    shape_.reset();
    makeShape(scaledDimensions(scale_));
    if (rb != nullptr) {
        const btRigidBody::btRigidBodyConstructionInfo info(0.0F, nullptr, shape_.get());
        object_.reset(new btRigidBody(info));
    } else {
        object_.reset(new btCollisionObject());
        object_->setCollisionShape(shape_.get());
    }
    object_->setUserPointer(this);
    object_->setCollisionFlags(bulletFlags());
    applyBody();
    placeObject(true);
    if (rb != nullptr) {
        if (!rb->isKinematic()) {
            auto* body = static_cast<btRigidBody*>(object_.get());
            body->setLinearVelocity(toBt(rb->pendingVelocity_));
            body->setAngularVelocity(toBt(rb->pendingAngularVelocity_));
        }
        rb->pendingVelocity_ = glm::vec3(0.0F);
        rb->pendingAngularVelocity_ = glm::vec3(0.0F);
    }
    fresh_ = true;
}

void Collider::release() {
    object_.reset();
    shape_.reset();
    rigidbody_ = nullptr;
}

void Collider::applyBody() {
    btRigidBody* body = btRigidBody::upcast(object_.get());
    const Rigidbody* rb = rigidbody_.get();
    if (body == nullptr || rb == nullptr) return;
    const Rigidbody::Settings& s = rb->settings();
    if (rb->isKinematic()) {
        body->setMassProps(0.0F, btVector3(0.0F, 0.0F, 0.0F));
    } else {
        const float mass = std::max(s.mass, 1e-3F);
        btVector3 inertia(0.0F, 0.0F, 0.0F);
        shape_->calculateLocalInertia(mass, inertia);
        body->setMassProps(mass, inertia);
    }
    body->updateInertiaTensor();
    body->setDamping(s.linearDamping, s.angularDamping);
    using C = RigidbodyConstraints;
    const std::uint32_t k = s.constraints;
    body->setLinearFactor(
        btVector3(axisFactor(k, C::FreezePositionX), axisFactor(k, C::FreezePositionY), axisFactor(k, C::FreezePositionZ)));
    body->setAngularFactor(
        btVector3(axisFactor(k, C::FreezeRotationX), axisFactor(k, C::FreezeRotationY), axisFactor(k, C::FreezeRotationZ)));
    if (s.useGravity) {
        body->setFlags(body->getFlags() & ~static_cast<int>(BT_DISABLE_WORLD_GRAVITY));
        body->setGravity(world_ != nullptr ? toBt(world_->gravity()) : btVector3(0.0F, -9.81F, 0.0F));
    } else {
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setGravity(btVector3(0.0F, 0.0F, 0.0F));
    }
    // setMassProps marks a massless body static; a kinematic one must stay kinematic.
    body->setCollisionFlags(bulletFlags());
}

void Collider::placeObject(bool teleport) {
    const glm::vec3 centre = position_ + rotation_ * (settings.center * scale_);
    const btTransform pose(toBt(rotation_), toBt(centre));
    btRigidBody* body = btRigidBody::upcast(object_.get());
    if (body != nullptr && teleport) {
        // Also resets the interpolation pose, so Bullet reads no velocity into the jump.
        body->setCenterOfMassTransform(pose);
    } else {
        object_->setWorldTransform(pose);
    }
}

Collider::SyncResult Collider::sync(glm::vec3 focusCentre, float focusRadius2, glm::vec3& objectAt) {
    if (settings.shape != builtShape_) return SyncResult::Rebuild;
    const int layer = std::clamp(gameObject().layer(), 0, Layers::kCount - 1);
    if (layer != layer_ || settings.isTrigger != trigger_) {
        layer_ = layer;
        trigger_ = settings.isTrigger;
        object_->setCollisionFlags(bulletFlags());
        return SyncResult::Readd;
    }
    const Transform& t = transform();
    // A transform untouched since the last look has the pose Bullet has: nothing of it is read,
    // so a still object costs no refresh of its matrices.
    const bool untouched = t.poseVersion() == seenPose_;
    const glm::vec3 p = untouched ? position_ : t.position();
    objectAt = p;
    const bool simulated = isSimulated();
    if (!simulated) {
        // Followed while either end of the move lies in range: one jump out of the focus (a runner
        // put back at the start) still lands where it went before the collider sleeps there.
        const glm::vec3 away = p - focusCentre;
        const glm::vec3 was = position_ - focusCentre;
        if (glm::dot(away, away) > focusRadius2 && glm::dot(was, was) > focusRadius2) {
            sleep();
            return SyncResult::OutOfReach;
        }
    }
    // A transform untouched since the last look has the pose Bullet has: no need to read it.
    bool moved = false;
    glm::quat q = rotation_;
    glm::vec3 s = scale_;
    if (!untouched) {
        seenPose_ = t.poseVersion();
        q = t.rotation();
        s = t.lossyScale();
        moved = p != position_ || q != rotation_ || s != scale_;
    }
    const glm::vec3 dims = scaledDimensions(s);
    if (dims != dims_) {
        makeShape(dims);
        applyBody();
        moved = true;
    }
    if (moved) {
        position_ = p;
        rotation_ = q;
        scale_ = s;
        // A kinematic body moves by setting its pose, so Bullet derives the velocity it pushes with.
        placeObject(simulated);
        object_->forceActivationState(ACTIVE_TAG);
        object_->setDeactivationTime(0.0F);
    } else if (fresh_) {
        fresh_ = false;
    } else if (!simulated) {
        sleep();
    }
    return SyncResult::None;
}

void Collider::sleep() {
    // Asleep: no AABB update and no narrow phase against other sleepers. The contacts of the last
    // step stay valid because nothing in the pair moved.
    if (object_->getActivationState() == ISLAND_SLEEPING) return;
    object_->forceActivationState(ISLAND_SLEEPING);
    if (btRigidBody* body = btRigidBody::upcast(object_.get())) {
        body->setLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
        body->setAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
    }
}

void Collider::writeBack() {
    if (!object_->isActive()) return;
    const btTransform& pose = object_->getWorldTransform();
    const glm::quat q = toGlm(pose.getRotation());
    const glm::vec3 p = toGlm(pose.getOrigin()) - q * (settings.center * scale_);
    Transform& t = transform();
    t.setPosition(p);
    t.setRotation(q);
    // Read back, so the next step sees an object untouched by code as unmoved.
    position_ = t.position();
    rotation_ = t.rotation();
    seenPose_ = t.poseVersion();
}

}  // namespace engine

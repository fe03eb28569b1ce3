#include "engine/physics/CharacterMover.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

// Enough for a crease between a wall and the ground plus one more surface; what is left after
// that is dropped rather than forced through.
constexpr int kMaxSlides = 4;

// The closest solid collider in the way: not the mover's own object, not a trigger, and only
// surfaces the capsule moves into (a contact it slides along or leaves is no obstacle).
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const GameObject& owner)
        : ClosestConvexResultCallback(from, to), owner_(owner), direction_((to - from).normalized()) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->hasContactResponse()) return false;
        const auto* c = static_cast<const Collider*>(object->getUserPointer());
        return &c->gameObject() != &owner_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btMatrix3x3& basis = result.m_hitCollisionObject->getWorldTransform().getBasis();
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
        if (normal.dot(direction_) >= -1e-3F) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const GameObject& owner_;
    btVector3 direction_;
};

}  // namespace

CharacterMover::CharacterMover() : CharacterMover(0.5F, 2.0F) {}

CharacterMover::CharacterMover(float radius, float height, glm::vec3 center) {
    settings.shape = ColliderShape::Capsule;
    settings.radius = radius;
    settings.height = height;
    settings.center = center;
}

bool CharacterMover::sweep(glm::vec3 from, glm::vec3 delta, float& fraction, glm::vec3& normal) const {
    const glm::vec3 offset = rotation_ * (settings.center * scale_);
    const btVector3 start = bullet::toBt(from + offset);
    const btVector3 end = bullet::toBt(from + offset + delta);
    const btQuaternion turn = bullet::toBt(rotation_);
    SweepCallback callback(start, end, gameObject());
    callback.m_collisionFilterGroup = static_cast<int>(1U << static_cast<unsigned>(layer_));
    callback.m_collisionFilterMask = static_cast<int>(world_->collisionMask(layer_));
    world_->bullet().convexSweepTest(static_cast<const btConvexShape*>(shape_.get()), btTransform(turn, start),
                                     btTransform(turn, end), callback);
    if (!callback.hasHit()) return false;
    fraction = callback.m_closestHitFraction;
    normal = bullet::toGlm(callback.m_hitNormalWorld.normalized());
    return true;
}

void CharacterMover::move(glm::vec3 displacement) {
    grounded_ = false;
    hitSides_ = false;
    Transform& t = transform();
    if (world_ != nullptr && state_ == State::Pending) world_->joinNow(*this);
    if (world_ == nullptr || state_ != State::In) {
        t.setPosition(t.position() + displacement);
        return;
    }
    glm::vec3 position = t.position();
    glm::vec3 remaining = displacement;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = glm::length(remaining);
        if (length < 1e-6F) break;
        float fraction = 1.0F;
        glm::vec3 normal(0.0F);
        if (!sweep(position, remaining, fraction, normal)) {
            position += remaining;
            break;
        }
        const glm::vec3 direction = remaining / length;
        const float travel = std::max(0.0F, fraction * length - kSkinWidth);
        position += direction * travel;
        if (normal.y >= kGroundNormalY) {
            grounded_ = true;
        } else {
            hitSides_ = true;
        }
        remaining -= direction * travel;
        // Slide: keep only the part of the rest that runs along the surface.
        remaining -= normal * glm::dot(remaining, normal);
    }
    t.setPosition(position);
}

}  // namespace engine

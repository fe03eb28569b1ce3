#include "engine/physics/CharacterMover.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Enough for a crease between a wall and the ground plus one more surface; what is left after
// that is dropped rather than forced through.
constexpr int kMaxSlides = 4;

// Bullet's cast reports a hit only once the shapes come within a thousandth of a unit; a collider
// whose box stays farther than this from the whole sweep's box cannot be hit, so its cast is not run.
// The runner rests a skin width above the ground, so the sideways and forward slides skip the
// ground this way, and the result is the one the cast would have given.
constexpr btScalar kCastClearance = 0.004F;

// The closest solid collider in the way: not the mover's own object, not a trigger, and only
// surfaces the capsule moves into (a contact it slides along or leaves is no obstacle).
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btConvexShape& shape, const btTransform& from, const btTransform& to, const GameObject& owner)
        : ClosestConvexResultCallback(from.getOrigin(), to.getOrigin()),
          owner_(owner),
          direction_((to.getOrigin() - from.getOrigin()).normalized()) {
        btVector3 endMin;
        btVector3 endMax;
        shape.getAabb(from, sweptMin_, sweptMax_);
        shape.getAabb(to, endMin, endMax);
        sweptMin_.setMin(endMin);
        sweptMax_.setMax(endMax);
        sweptMin_ -= btVector3(kCastClearance, kCastClearance, kCastClearance);
        sweptMax_ += btVector3(kCastClearance, kCastClearance, kCastClearance);
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!object->hasContactResponse()) return false;
        const auto* c = static_cast<const Collider*>(object->getUserPointer());
        if (&c->gameObject() == &owner_) return false;
        // Bullet's own boxes are padded for contacts to come; this one is the shape's, unpadded.
        btVector3 min;
        btVector3 max;
        object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
        return TestAabbAgainstAabb2(min, max, sweptMin_, sweptMax_);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btMatrix3x3& basis = result.m_hitCollisionObject->getWorldTransform().getBasis();
        const btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal : basis * result.m_hitNormalLocal;
        if (normal.dot(direction_) >= -1e-3F) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    const GameObject& owner_;
    btVector3 direction_;
    btVector3 sweptMin_;
    btVector3 sweptMax_;
};

// The push down of nearly every runner's step, solved exactly: an upright capsule coming down onto
// the top of a box turned only about the vertical, first touching it within the face's flat part
// (Bullet rounds a box's edges by its margin). Bullet's cast finds the same place, to within the
// thousandth of a unit where it stops, after two or more GJK distance queries. False for any other
// case, which is left to Bullet.
bool landsOnTop(const btCapsuleShape& capsule, const btTransform& from, const btVector3& delta, const btCollisionObject& object,
                btCollisionWorld::LocalConvexResult& hit) {
    const btCollisionShape& shape = *object.getCollisionShape();
    if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
    const btTransform& pose = object.getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    constexpr btScalar kUpright = 1.0F - 1e-6F;
    if (basis[1][1] < kUpright || from.getBasis()[1][1] < kUpright) return false;
    const auto& box = static_cast<const btBoxShape&>(shape);
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btVector3 start = pose.invXform(from.getOrigin());
    const btVector3 move = basis.transpose() * delta;
    if (move.y() >= 0.0F) return false;
    const btScalar reach = capsule.getHalfHeight() + capsule.getRadius();
    const btScalar above = start.y() - reach - half.y();
    if (above < 0.0F || above > -move.y()) return false;
    const btScalar t = above / -move.y();
    const btScalar flat = box.getMargin();
    if (std::abs(start.x() + move.x() * t) > half.x() - flat || std::abs(start.z() + move.z() * t) > half.z() - flat) {
        return false;
    }
    hit.m_hitCollisionObject = &object;
    hit.m_localShapeInfo = nullptr;
    hit.m_hitFraction = t;
    hit.m_hitNormalLocal = basis.getColumn(1);
    hit.m_hitPointLocal = from.getOrigin() + delta * t - hit.m_hitNormalLocal * reach;
    return true;
}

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
    const auto& shape = *static_cast<const btConvexShape*>(shape_.get());
    const btTransform castFrom(turn, start);
    const btTransform castTo(turn, end);
    struct Cast {
        const btConvexShape& shape;
        const btCapsuleShape* capsule;
        const btTransform& from;
        const btTransform& to;
        SweepCallback callback;
    };
    const auto* capsule = builtShape_ == ColliderShape::Capsule ? static_cast<const btCapsuleShape*>(&shape) : nullptr;
    Cast cast{shape, capsule, castFrom, castTo, SweepCallback(shape, castFrom, castTo, gameObject())};
    cast.callback.m_collisionFilterGroup = static_cast<int>(1U << static_cast<unsigned>(layer_));
    cast.callback.m_collisionFilterMask = static_cast<int>(world_->collisionMask(layer_));
    // Bullet's convexSweepTest, less its broadphase ray walk: the candidates come from the sweep's
    // own box, and each meets Bullet's cast unless it is a landing on a box's top.
    const auto visit = [](void* context, btCollisionObject& object) {
        Cast& c = *static_cast<Cast*>(context);
        if (c.callback.m_closestHitFraction == 0.0F || !c.callback.needsCollision(object.getBroadphaseHandle())) return;
        btCollisionWorld::LocalConvexResult hit(nullptr, nullptr, btVector3(), btVector3(), 1.0F);
        if (c.capsule != nullptr && landsOnTop(*c.capsule, c.from, c.to.getOrigin() - c.from.getOrigin(), object, hit)) {
            if (hit.m_hitFraction < c.callback.m_closestHitFraction) c.callback.addSingleResult(hit, true);
            return;
        }
        btCollisionWorld::objectQuerySingle(&c.shape, c.from, c.to, &object, object.getCollisionShape(),
                                            object.getWorldTransform(), c.callback, 0.0F);
    };
    world_->visitBox(bullet::toGlm(cast.callback.sweptMin_), bullet::toGlm(cast.callback.sweptMax_), visit, &cast);
    const SweepCallback& callback = cast.callback;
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

/*
 * Turns local position, rotation and scale into world values on demand, and world-space requests
 * back into local ones. Setters write only the local values and call invalidate(); world reads go
 * through fresh(), where refresh() climbs to the nearest ancestor still fresh and rebuilds from
 * there down. World setters undo the parent's pose first. The hierarchy itself belongs to the
 * owning GameObject, which answers every parent and child query.
 */
#include "engine/scene/Transform.h"

#include "engine/scene/GameObject.h"

#include <cmath>

namespace engine {
namespace {

float wrapDegrees(float d) {
    float w = std::fmod(d, 360.0F);
    if (w < 0.0F) w += 360.0F;
    // fmod of a value a hair under 360 can round up to 360 itself.
    return w >= 360.0F ? 0.0F : w;
}

}  // namespace

glm::quat quatFromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Most turns are about one axis (a yaw, a swing): the factor of a zero angle is the identity,
    // whose product changes nothing, so it is left out with its sine and cosine.
    glm::quat q(1.0F, 0.0F, 0.0F, 0.0F);
    bool any = false;
    const auto turn = [&](float radians, glm::vec3 axis) {
        if (radians == 0.0F) return;
        const glm::quat factor = glm::angleAxis(radians, axis);
        q = any ? q * factor : factor;
        any = true;
    };
    // The rightmost factor acts on a vector first, so this call order, yaw * pitch * roll, turns
    // by roll, then pitch, then yaw.
    turn(r.y, glm::vec3(0, 1, 0));
    turn(r.x, glm::vec3(1, 0, 0));
    turn(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(q);
}

// Pitch comes from asin, so it lies within 90 degrees of level before wrapping: -30 reads back as
// 330, and a pitch of 100 as pitch 80 with yaw and roll 180.
glm::vec3 eulerFromQuat(glm::quat q) {
    // m = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m12 = m[2][1];
    const float x = std::asin(glm::clamp(-m12, -1.0F, 1.0F));
    float y = 0.0F;
    float z = 0.0F;
    // Within about 0.26 degrees of vertical, the cosine of the pitch, a factor in all four atan2
    // arguments, nears zero and the angles would be noise. There (90, 30, 10) reads back as (90,
    // 20, 0), the same rotation.
    if (std::abs(m12) < 0.99999F) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so roll is folded into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    const glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    return {wrapDegrees(deg.x), wrapDegrees(deg.y), wrapDegrees(deg.z)};
}

void Transform::setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    invalidate();
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }

void Transform::setLocalEulerAngles(glm::vec3 degrees) {
    localRotation_ = quatFromEuler(degrees);
    invalidate();
}

void Transform::invalidate() {
    ++poseVersion_;
    if (stale_) return;  // everything below is stale already
    stale_ = true;
    for (std::size_t i = 0; i < owner_.childCount(); ++i) owner_.child(i).transform().invalidate();
}

void Transform::refresh() const {
    const Transform* p = parent();
    if (p != nullptr) {
        // The parent must be fresh before this one is: under a parent left stale, a later
        // invalidate() would stop at that parent and this transform would keep its old pose.
        p->fresh();
        world_ = p->world_ * localMatrix();
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        lossyScale_ = p->lossyScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    stale_ = false;
}

glm::mat4 Transform::localMatrix() const {
    // Translation * rotation * scale written out: the rotation's columns scaled, the position
    // beside them; the very values the three matrix products give, without the products.
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    return {glm::vec4(r[0] * localScale_.x, 0.0F), glm::vec4(r[1] * localScale_.y, 0.0F), glm::vec4(r[2] * localScale_.z, 0.0F),
            glm::vec4(localPosition_, 1.0F)};
}

glm::mat4 Transform::localToWorldMatrix() const { return fresh().world_; }

glm::vec3 Transform::position() const {
    // The translation column of the cached matrix: the parent's matrix applied to the local position.
    return parent() != nullptr ? glm::vec3(fresh().world_[3]) : localPosition_;
}

void Transform::setPosition(glm::vec3 world) {
    const Transform* p = parent();
    // The inverse undoes the parent's scale too: under an unrotated parent at x 10 with scale 2,
    // world x 14 becomes local x 2.
    localPosition_ = p != nullptr ? p->inverseTransformPoint(world) : world;
    invalidate();
}

glm::quat Transform::rotation() const { return fresh().worldRotation_; }

void Transform::setRotation(glm::quat world) {
    const Transform* p = parent();
    localRotation_ = glm::normalize(p != nullptr ? glm::inverse(p->rotation()) * world : world);
    invalidate();
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

void Transform::setEulerAngles(glm::vec3 degrees) { setRotation(quatFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const { return fresh().lossyScale_; }

glm::vec3 Transform::transformPoint(glm::vec3 local) const { return glm::vec3(fresh().world_ * glm::vec4(local, 1.0F)); }

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0F));
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

// Self turns the delta by the world rotation, but no scale stretches it: at yaw 90, (0, 0, 1)
// moves the object by 1 along world x.
void Transform::translate(glm::vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(glm::vec3 eulerDegrees, Space space) {
    const glm::quat q = quatFromEuler(eulerDegrees);
    if (space == Space::Self) {
        // A factor on the right turns about the object's own axes, one on the left about the
        // world's.
        localRotation_ = glm::normalize(localRotation_ * q);
        invalidate();
    } else {
        setRotation(q * rotation());
    }
}

void Transform::lookAt(glm::vec3 worldTarget, glm::vec3 worldUp) {
    const glm::vec3 dir = worldTarget - position();
    if (glm::dot(dir, dir) < 1e-12F) return;
    const glm::vec3 f = glm::normalize(dir);
    glm::vec3 r = glm::cross(worldUp, f);
    // Up and view direction are parallel, as for a target straight overhead with the default up,
    // so the cross product gives no direction and world x serves as right.
    if (glm::dot(r, r) < 1e-12F) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    setRotation(glm::quat_cast(glm::mat3(r, u, f)));
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p != nullptr ? &p->transform() : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    // Read before reparent(), while these still derive from the old parent chain.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    owner_.reparent(newParent != nullptr ? &newParent->gameObject() : nullptr);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 parentScale = newParent != nullptr ? newParent->lossyScale() : glm::vec3(1.0F);
        localScale_ = worldScale / parentScale;
    }
    // Needed in both cases: the scale was written directly, and without worldPositionStays the
    // cache still holds the pose under the old parent.
    invalidate();
}

int Transform::childCount() const { return static_cast<int>(owner_.childCount()); }

Transform& Transform::child(int index) const { return owner_.child(static_cast<std::size_t>(index)).transform(); }

int Transform::siblingIndex() const { return owner_.siblingIndex(); }

Transform* Transform::find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (std::size_t i = 0; i < owner_.childCount(); ++i) {
        GameObject& c = owner_.child(i);
        if (c.name() != head) continue;
        if (slash == std::string_view::npos) return &c.transform();
        // A failed descent goes on to the next sibling: with two children named "a", "a/b" is
        // found even if only the second has a "b".
        if (Transform* deeper = c.transform().find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

}  // namespace engine

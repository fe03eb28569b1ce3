#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent. Axes: x right, y up,
// z forward; Euler angles are degrees applied roll (z), then pitch (x), then yaw (y), and read
// back in [0, 360). World values (matrix, rotation, lossy scale) are cached and derived again from
// the parent chain only after this transform or one above it changed; a change marks the whole
// subtree stale, so a stale transform never has a fresh one below it.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) {
        localPosition_ = p;
        invalidate();
    }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) {
        localScale_ = s;
        invalidate();
    }

    glm::vec3 position() const;
    void setPosition(glm::vec3 world);
    glm::quat rotation() const;
    void setRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    // World scale as far as a scale can be told apart from rotation: the product along the chain.
    glm::vec3 lossyScale() const;

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    void translate(glm::vec3 delta, Space space = Space::Self);
    void rotate(glm::vec3 eulerDegrees, Space space = Space::Self);
    void lookAt(glm::vec3 worldTarget, glm::vec3 worldUp = {0.0F, 1.0F, 0.0F});

    Transform* parent() const;
    // Keeps the world pose when asked, as reparenting a picked-up object should.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& child(int index) const;
    int siblingIndex() const;
    // Direct children by name; "a/b" walks down. Inactive children are found too.
    Transform* find(std::string_view path) const;

    // Moves on whenever the world pose of this transform may have changed (its own or a parent's
    // change, a new parent), so a reader can tell a still object without reading its pose.
    std::uint32_t poseVersion() const { return poseVersion_; }

private:
    // Marks this transform and everything below it stale.
    void invalidate();
    void refresh() const;
    const Transform& fresh() const {
        if (stale_) refresh();
        return *this;
    }

    GameObject& owner_;
    glm::vec3 localPosition_{0.0F};
    glm::quat localRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 localScale_{1.0F};
    std::uint32_t poseVersion_ = 0;
    mutable bool stale_ = true;
    mutable glm::mat4 world_{1.0F};
    mutable glm::quat worldRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    mutable glm::vec3 lossyScale_{1.0F};
};

// Euler degrees (roll z, pitch x, yaw y order) to a quaternion and back; any input angle is
// accepted, output angles are in [0, 360).
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);

}  // namespace engine

#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>

namespace engine {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent. Axes: x right, y up,
// z forward; Euler angles are degrees applied roll (z), then pitch (x), then yaw (y), and read
// back in [0, 360). World values are derived from the parent chain on each call: hierarchies
// here are shallow and moved objects are few, so nothing is cached that could go stale.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p) { localPosition_ = p; }
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q);
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s) { localScale_ = s; }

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

private:
    GameObject& owner_;
    glm::vec3 localPosition_{0.0F};
    glm::quat localRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 localScale_{1.0F};
};

// Euler degrees (roll z, pitch x, yaw y order) to a quaternion and back; any input angle is
// accepted, output angles are in [0, 360).
glm::quat quatFromEuler(glm::vec3 degrees);
glm::vec3 eulerFromQuat(glm::quat q);

}  // namespace engine

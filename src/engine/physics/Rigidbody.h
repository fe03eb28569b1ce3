#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <cstdint>

class btRigidBody;

namespace engine {

class Collider;

// Axes a simulated body may not move along or turn about; combine with |.
struct RigidbodyConstraints {
    static constexpr std::uint32_t None = 0;
    static constexpr std::uint32_t FreezePositionX = 1U << 1;
    static constexpr std::uint32_t FreezePositionY = 1U << 2;
    static constexpr std::uint32_t FreezePositionZ = 1U << 3;
    static constexpr std::uint32_t FreezeRotationX = 1U << 4;
    static constexpr std::uint32_t FreezeRotationY = 1U << 5;
    static constexpr std::uint32_t FreezeRotationZ = 1U << 6;
    static constexpr std::uint32_t FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr std::uint32_t FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr std::uint32_t FreezeAll = FreezePosition | FreezeRotation;
};

enum class ForceMode {
    Force,           // newtons, over the next sub-step
    Acceleration,    // like Force, ignoring mass
    Impulse,         // a velocity change scaled by 1 / mass, at once
    VelocityChange,  // a velocity change, at once
};

// Turns the Collider on the same object into a rigid body. Kinematic: it follows its object like
// a kinematic collider and pushes simulated bodies. Simulated: gravity and contacts move it, and its
// pose is written back to the object after each step (code that moves the object teleports it).
// Switching between the two keeps the body's place in the world and its trigger contacts.
class Rigidbody final : public Component {
public:
    struct Settings {
        float mass = 1.0F;
        bool isKinematic = false;
        bool useGravity = true;
        std::uint32_t constraints = RigidbodyConstraints::None;
        // Fraction of velocity lost per second.
        float linearDamping = 0.0F;
        float angularDamping = 0.05F;
    };

    Rigidbody() = default;
    explicit Rigidbody(const Settings& s) : settings_(s) {}

    const Settings& settings() const { return settings_; }

    bool isKinematic() const { return settings_.isKinematic; }
    void setKinematic(bool kinematic);
    float mass() const { return settings_.mass; }
    void setMass(float mass);
    bool useGravity() const { return settings_.useGravity; }
    void setUseGravity(bool use);
    std::uint32_t constraints() const { return settings_.constraints; }
    // Releasing a constraint wakes the body, so a body held still can fall at once.
    void setConstraints(std::uint32_t constraints);

    // Zero for a kinematic body. Setting the velocity of a kinematic body does nothing; a
    // simulated body that has not joined the world yet takes it when it does.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 radiansPerSecond);
    // Ignored on a kinematic body.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();

    // The Collider that carries this body; null when the object has none.
    Collider* collider() const { return collider_.get(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Collider;
    friend class PhysicsWorld;

    // Null until the collider has joined a world with this body.
    btRigidBody* body() const;
    void rebuildCollider();

    Settings settings_;
    Handle<Collider> collider_;
    // Velocities set before the body joined the world; Collider::build hands them over.
    glm::vec3 pendingVelocity_{0.0F};
    glm::vec3 pendingAngularVelocity_{0.0F};
};

}  // namespace engine

#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule };

// A volume on a scene object: box, sphere or capsule, scaled by the object's lossy scale. Without a
// Rigidbody on the same object it is static (never moves once it has joined the world: ground,
// rails) or kinematic (follows its object each step: anything moved by tweens or code). With one,
// the Rigidbody decides. A trigger reports contacts and blocks nothing.
//
// Scale rules: a box takes each axis's scale; a sphere the largest axis; a capsule (upright along
// local y) the largest of x and z for its radius and y for its height.
class Collider : public Component {
public:
    struct Settings {
        ColliderShape shape = ColliderShape::Box;
        // Centre of the volume in the object's local space.
        glm::vec3 center{0.0F};
        // Box edge lengths.
        glm::vec3 size{1.0F};
        // Sphere and capsule.
        float radius = 0.5F;
        // Capsule, end to end along local y; raised to 2 × radius when shorter.
        float height = 2.0F;
        bool isTrigger = false;
        // Read once when joining the world: pose, size, layer and trigger flag never change after
        // (disable and enable it to apply a change). Ignored when a Rigidbody is attached.
        bool isStatic = false;
    };

    // Non-static colliders pick up changes here at the next step.
    Settings settings;

    Collider() = default;
    explicit Collider(const Settings& s) : settings(s) {}
    ~Collider() override;

    bool isTrigger() const { return settings.isTrigger; }
    // The enabled Rigidbody this collider was built with; null for static and kinematic colliders.
    Rigidbody* attachedRigidbody() const;
    // Null while not in a world.
    PhysicsWorld* world() const { return world_; }
    // Centre of the volume in world space, as of the last step.
    glm::vec3 worldCenter() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend class CharacterMover;

    // Out of line, so code that sees only this header never needs Bullet's complete types.
    struct BulletDelete {
        void operator()(btCollisionShape* shape) const;
        void operator()(btCollisionObject* object) const;
    };

    enum class State { Out, Pending, In };
    // What a step must do after sync(): nothing, put the object back into Bullet with new flags
    // and filter, or build it again (the shape kind changed); or nothing, the collider being left
    // asleep out of the focus's reach.
    enum class SyncResult { None, Readd, Rebuild, OutOfReach };

    // Dimensions of the Bullet shape: box half extents; sphere radius in x; capsule radius in x and
    // the distance between its sphere centres in y.
    glm::vec3 scaledDimensions(glm::vec3 lossyScale) const;
    // Makes the shape and the Bullet object (a rigid body when a Rigidbody is enabled here) from
    // the current settings and pose.
    void build();
    void release();
    void makeShape(glm::vec3 dims);
    void readPose();
    // Pushes the Rigidbody's mass, damping, gravity and constraints to the Bullet body, if any.
    void applyBody();
    // Puts the Bullet object at the cached pose; a teleport also clears a rigid body's motion history.
    void placeObject(bool teleport);
    bool isStaticInWorld() const;
    bool isSimulated() const;
    int bulletFlags() const;
    // Per step for non-static colliders: follows the object and wakes or sleeps the Bullet object.
    // Kinematic ones farther than the focus radius from its centre are left asleep. `objectAt` is
    // where the object is, once the layer, trigger flag and shape have been checked.
    SyncResult sync(glm::vec3 focusCentre, float focusRadius2, glm::vec3& objectAt);
    void sleep();
    // Simulated bodies after a step: pose back to the object.
    void writeBack();

    PhysicsWorld* world_ = nullptr;
    State state_ = State::Out;
    std::unique_ptr<btCollisionShape, BulletDelete> shape_;
    std::unique_ptr<btCollisionObject, BulletDelete> object_;
    Handle<Rigidbody> rigidbody_;
    ColliderShape builtShape_ = ColliderShape::Box;
    // Object pose and shape as Bullet last saw them.
    glm::vec3 position_{0.0F};
    glm::quat rotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 scale_{1.0F};
    glm::vec3 dims_{0.0F};
    std::uint32_t seenPose_ = 0;  // the transform's pose version when the pose above was read
    int layer_ = 0;
    bool trigger_ = false;
    // A newly joined collider stays awake for one step so its first contacts are found even next
    // to sleeping ones.
    bool fresh_ = false;
    // Order of joining this world: contact keys and dispatch order, stable across identical runs.
    std::uint32_t serial_ = 0;
    std::size_t slot_ = 0;        // index in the world's list of joined colliders
    std::size_t movingSlot_ = 0;  // index in the world's list of non-static ones
};

}  // namespace engine

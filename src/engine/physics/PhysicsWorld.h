#pragma once

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;

// The Bullet world that the scene's colliders live in, stepped once per tick after input and
// before Start. The world made last and still alive is current; a collider joins the current world
// when it becomes enabled on an active object and leaves when it is disabled, deactivated or
// destroyed. It takes part from the next step on, so a prefab may still set the object's layer or
// add a Rigidbody after adding the collider.
//
// One step, in order: waiting colliders join; non-static colliders pick up the pose, scale, size,
// layer and trigger flag of their objects (only those that changed and lie within the focus are
// touched, the rest stay asleep); fixed sub-steps of kFixedStep run; simulated bodies write their
// pose back to their objects; trigger contacts are gathered, then dispatched from that snapshot in
// the order the colliders joined, to every enabled component of both objects. Callbacks may move,
// disable or destroy anything: a component disabled by an earlier callback hears nothing more, and
// once either object is deactivated or marked for destruction the pair's delivery stops.
//
// Pairs: two colliders pair only when their layers collide in the matrix (Bullet filter groups and
// masks), not both are static, and at least one of them is a trigger or simulated; everything else
// (an obstacle and the ground, two obstacles) never reaches the narrow phase.
//
// Main thread only. Same inputs give the same results: no wall-clock time, fixed sub-steps.
class PhysicsWorld {
public:
    static constexpr float kFixedStep = 1.0F / 60.0F;
    // Sub-steps one step may run; time beyond that is dropped so a stall cannot snowball.
    static constexpr int kMaxSubSteps = 4;
    static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFU;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* currentOrNull();

    // Advances by `dt` seconds of game time in whole fixed sub-steps (the remainder carries over);
    // a step that runs no sub-step (dt 0 while paused) changes nothing and reports no contacts.
    void step(float dt);

    // Kinematic colliders farther than `radius` from `centre`, both where the world last put them
    // and where their object is now, are not followed: they keep their last pose, asleep, until
    // their object comes back within range. A collider moved out of range is followed once, to
    // where it went. Left so, it takes a new layer, trigger flag or shape only once its object moves
    // or the focus comes back within reach. A runner sets this around the player each tick, so
    // obstacles far down the track cost nothing. Static colliders and simulated bodies are
    // unaffected. Without a focus every collider is followed.
    void setFocus(glm::vec3 centre, float radius);
    void clearFocus();

    glm::vec3 gravity() const;
    void setGravity(glm::vec3 gravity);

    // Symmetric; every pair of layers collides until told otherwise. Layers are engine::Layers indices.
    void setLayerCollision(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;
    // Layers that objects on `layer` pair with.
    std::uint32_t collisionMask(int layer) const;

    // Colliders, triggers included, whose volume touches the sphere and whose object's layer is in
    // `layerMask`. `out` is cleared first; once it has room nothing is allocated. Volumes are those
    // of the last step (a collider moved since then is found where it was).
    void overlapSphere(glm::vec3 centre, float radius, std::uint32_t layerMask, std::vector<Collider*>& out) const;
    std::vector<Collider*> overlapSphere(glm::vec3 centre, float radius, std::uint32_t layerMask = kAllLayers) const;

    // Colliders that joined (or wait to join) this world.
    std::size_t colliderCount() const;
    // Trigger pairs found overlapping by the last step.
    std::size_t triggerContactCount() const;

private:
    friend class Collider;
    friend class CharacterMover;
    friend class Rigidbody;

    struct Impl;

    void enqueue(Collider& collider);
    void remove(Collider& collider);
    // Leaves Bullet and joins again at the next step, rebuilt from scratch (a Rigidbody came or went).
    void requeue(Collider& collider);
    // Takes the collider out of Bullet and puts it back with its current flags and filter.
    void readd(Collider& collider);
    void flushPending();
    // Builds a collider taken off the pending list and adds it to Bullet.
    void join(Collider& collider);
    // A waiting collider joins at once: the mover needs its shape before the first step.
    void joinNow(Collider& collider);
    void addToBullet(Collider& collider);
    // A parked collider is looked at again at the next step: something woke its Bullet object.
    void unpark(Collider& collider);
    void removeFromBullet(Collider& collider);
    void gatherContacts();
    void dispatchContacts();
    btDiscreteDynamicsWorld& bullet() const;
    // Calls `visit` for each object whose broadphase box touches [min, max]: those of Bullet's tree
    // of moving objects first, then those of its tree of still ones, as Bullet's own sweep does.
    using ObjectVisit = void (*)(void* context, btCollisionObject& object);
    void visitBox(glm::vec3 min, glm::vec3 max, ObjectVisit visit, void* context) const;

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine

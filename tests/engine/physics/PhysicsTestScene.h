/*
 * Gives the physics tests a shared fixture that owns a world and a scene and steps them in a fixed
 * order, with helpers to build colliders and a component that logs trigger contacts. Tests place
 * objects, call tick, then read transforms, bodies or logs. A collider made here has no rigid body
 * unless the test adds one.
 */
#pragma once

#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

// Records the trigger hooks it hears, by the other object's name.
struct ContactLog : Component {
    // Names are kept rather than pointers, so the log stays readable after the other object is
    // gone.
    std::vector<std::string> enters;
    std::vector<std::string> stays;
    void OnTriggerEnter(Collider& other) override { enters.push_back(other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { stays.push_back(other.gameObject().name()); }
    void clear() {
        enters.clear();
        stays.clear();
    }
};

inline Collider::Settings box(glm::vec3 size, bool trigger = false, bool isStatic = false) {
    Collider::Settings s;
    s.shape = ColliderShape::Box;
    s.size = size;
    s.isTrigger = trigger;
    s.isStatic = isStatic;
    return s;
}

inline Collider::Settings sphere(float radius, bool trigger = false) {
    Collider::Settings s;
    s.shape = ColliderShape::Sphere;
    s.radius = radius;
    s.isTrigger = trigger;
    return s;
}

// A scene and a world stepped like the runtime does: physics after the tick begins, before Start.
class PhysicsScene : public ::testing::Test {
protected:
    static constexpr float kDt = PhysicsWorld::kFixedStep;

    void tick(float dt = kDt) {
        scene.beginTick(time, dt);
        world.step(dt);
        scene.runStart();
        scene.runUpdate();
        scene.runLateUpdate();
        scene.endTick();
        // Advanced last, so the first tick begins at time 0.
        time += static_cast<double>(dt);
    }

    GameObject& make(const std::string& name, glm::vec3 position, const Collider::Settings& settings, int layer = 0) {
        GameObject& o = scene.createObject(name);
        o.transform().setPosition(position);
        o.setLayer(layer);
        o.addComponent<Collider>(settings);
        return o;
    }

    // Ground whose top face is y = 0.
    GameObject& ground() { return make("ground", {0.0F, -0.5F, 0.0F}, box({100.0F, 1.0F, 100.0F}, false, true)); }

    // Declared before the scene, so the scene and its components are destroyed while the world
    // still exists.
    PhysicsWorld world;
    Scene scene;
    double time = 0.0;
};

}  // namespace engine::test

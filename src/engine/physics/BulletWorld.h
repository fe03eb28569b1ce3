#pragma once

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// Bullet's world, less its walks over every object. The island pass and the solver run only when a
// simulated body is awake or about to be woken: a runner's world is mostly kinematic volumes and
// triggers, with no simulated body for long stretches, and each sub-step then only finds the
// contacts. The kinematic bodies' motion is saved from the list of non-static bodies, and boxes are
// updated from a list of the objects that may be awake. Everything skipped would change nothing,
// so results are those of the plain world.
class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The objects that may be awake in the coming step, every other one being known asleep: only
    // their boxes are brought up to date, in the order of Bullet's own walk over every object.
    // Null goes back to that walk. The list must outlive the step.
    void setMaybeAwake(std::vector<btCollisionObject*>* objects) { maybeAwake_ = objects; }

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void updateAabbs() override;

private:
    // A simulated body that is not asleep, or asleep in contact with an awake solid kinematic one
    // (which the island pass wakes).
    bool simulationNeeded();

    std::vector<btCollisionObject*>* maybeAwake_ = nullptr;
};

}  // namespace engine

#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's world, less two walks over every object. The island pass and the solver run only when a
// simulated body is awake or about to be woken: a runner's world is mostly kinematic volumes and
// triggers, with no simulated body for long stretches, and each sub-step then only finds the
// contacts. The kinematic bodies' motion is saved from the list of non-static bodies. Everything
// skipped would change nothing, so results are those of the plain world.
class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;

private:
    // A simulated body that is not asleep, or asleep in contact with an awake solid kinematic one
    // (which the island pass wakes).
    bool simulationNeeded();
};

}  // namespace engine

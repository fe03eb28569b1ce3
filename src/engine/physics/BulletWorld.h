#pragma once

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's world with one shortcut: the island pass and the solver, which walk every object, run
// only when a simulated body is awake or about to be woken. A runner's world is mostly kinematic
// volumes and triggers, with no simulated body for long stretches; each sub-step then only finds
// the contacts. Everything the skipped stages would do in such a step is a no-op, so results are
// those of the plain world.
class BulletWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void internalSingleStepSimulation(btScalar timeStep) override;

private:
    // A simulated body that is not asleep, or asleep in contact with an awake solid kinematic one
    // (which the island pass wakes).
    bool simulationNeeded();
};

}  // namespace engine

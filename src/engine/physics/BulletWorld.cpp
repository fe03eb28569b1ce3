/*
 * Runs Bullet's sub-step while leaving out work that sleeping objects do not need. Contacts are
 * found in each sub-step, but islands are built and constraints solved only if simulationNeeded()
 * agrees. That question has to follow collision detection, because it reads the contact manifolds
 * found there.
 */
#include "engine/physics/BulletWorld.h"

#include <algorithm>

namespace engine {
namespace {

bool isSimulatedBody(const btCollisionObject& o) { return !o.isStaticOrKinematicObject(); }

// Asked both ways round, since either body of a manifold may be the kinematic one. Objects without
// contact response, such as triggers, wake nothing.
bool wakes(const btCollisionObject& kinematic, const btCollisionObject& other) {
    return kinematic.isKinematicObject() && kinematic.getActivationState() != ISLAND_SLEEPING && kinematic.hasContactResponse() &&
           isSimulatedBody(other);
}

}  // namespace

bool BulletWorld::simulationNeeded() {
    bool anySimulated = false;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        const btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (!isSimulatedBody(body)) continue;
        if (body.getActivationState() != ISLAND_SLEEPING) return true;
        anySimulated = true;
    }
    // With no simulated body there is nothing to wake, so the manifolds need no scan.
    if (!anySimulated) return false;
    const int manifolds = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        if (wakes(*m->getBody0(), *m->getBody1()) || wakes(*m->getBody1(), *m->getBody0())) return true;
    }
    return false;
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        if (body.getActivationState() != ISLAND_SLEEPING && body.isKinematicObject()) body.saveKinematicState(timeStep);
    }
}

void BulletWorld::updateAabbs() {
    // A forced update must reach sleeping objects too, which the list may leave out.
    if (maybeAwake_ == nullptr || m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    std::vector<btCollisionObject*>& objects = *maybeAwake_;
    // Sorts the caller's own list in place, to match the order of Bullet's walk.
    std::sort(objects.begin(), objects.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    for (btCollisionObject* object : objects) {
        // The list may hold objects that are asleep, so each is still tested.
        if (object->isActive()) updateSingleAabb(object);
    }
}

// The stages of Bullet's own sub-step, in its order.
void BulletWorld::internalSingleStepSimulation(btScalar timeStep) {
    if (m_internalPreTickCallback != nullptr) m_internalPreTickCallback(this, timeStep);
    predictUnconstraintMotion(timeStep);
    btDispatcherInfo& dispatchInfo = getDispatchInfo();
    dispatchInfo.m_timeStep = timeStep;
    dispatchInfo.m_stepCount = 0;
    dispatchInfo.m_debugDraw = getDebugDrawer();
    createPredictiveContacts(timeStep);
    performDiscreteCollisionDetection();
    getSolverInfo().m_timeStep = timeStep;
    if (simulationNeeded()) {
        calculateSimulationIslands();
        solveConstraints(getSolverInfo());
    }
    // Runs even when solving was skipped, as do the actions and the activation update.
    integrateTransforms(timeStep);
    updateActions(timeStep);
    updateActivationState(timeStep);
    if (m_internalTickCallback != nullptr) m_internalTickCallback(this, timeStep);
}

}  // namespace engine

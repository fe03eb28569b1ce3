/*
 * Checks simulated bodies against numbers worked out by hand: falls, throws, forces, constraints,
 * sleep and the switch between kinematic and simulated. Most tests drop a small ball through the
 * fixture and tick a fixed number of steps of 1/60 second. Velocity, position or sleep state is
 * then compared with what that many steps must give. Without a call to ground the scene has no
 * floor, so bodies fall freely.
 */
#include "PhysicsTestScene.h"

#include <cmath>

namespace engine::test {
namespace {

class Body : public PhysicsScene {
protected:
    // The collider is added before the body here; another test covers the opposite order.
    Rigidbody& drop(const std::string& name, glm::vec3 position, Rigidbody::Settings settings = {}) {
        GameObject& o = make(name, position, sphere(0.25F));
        return o.addComponent<Rigidbody>(settings);
    }
};

// Bullet integrates semi-implicitly: after n steps of h, v = g n h and the drop is g h² n (n + 1) / 2.
TEST_F(Body, FallsUnderGravityTheExpectedDistance) {
    Rigidbody& rb = drop("ball", {0, 100, 0});
    const int n = 60;
    for (int i = 0; i < n; ++i) tick();
    const float g = 9.81F;
    const float h = PhysicsWorld::kFixedStep;
    EXPECT_NEAR(rb.velocity().y, -g * h * n, 1e-3F);
    // With 60 steps of 1/60 s the speed is 9.81 and the drop 9.81 / 3600 * 1830 = 4.987, a little
    // more than the 4.905 of the continuous formula.
    EXPECT_NEAR(rb.transform().position().y, 100.0F - g * h * h * n * (n + 1) / 2.0F, 1e-3F);
    EXPECT_EQ(world.gravity(), glm::vec3(0, -9.81F, 0));
}

TEST_F(Body, LargerFrameTimesTakeMoreSubStepsUpToTheCap) {
    struct Case {
        float dt;
        int ticks;
        int subSteps;
    };
    // 15 ticks of 1/30 s and 60 ticks of 1/120 s both make half a second, or 30 steps, so time
    // shorter than a step must carry over to the next tick. A whole second would need 60 steps but
    // is cut to the cap, each time.
    const std::vector<Case> cases = {
        {1.0F / 30.0F, 15, 30},
        {1.0F / 120.0F, 60, 30},
        {1.0F, 2, 2 * PhysicsWorld::kMaxSubSteps},
    };
    for (const Case& c : cases) {
        // A fresh world and scene for each case, so no leftover time or speed carries over.
        PhysicsWorld w;
        Scene s;
        GameObject& o = s.createObject("ball");
        o.addComponent<Collider>(sphere(0.25F));
        Rigidbody& rb = o.addComponent<Rigidbody>();
        for (int i = 0; i < c.ticks; ++i) w.step(c.dt);
        SCOPED_TRACE(c.dt);
        EXPECT_NEAR(rb.velocity().y, -9.81F * PhysicsWorld::kFixedStep * static_cast<float>(c.subSteps), 1e-3F);
    }
}

// The boss launch: a 30° throw at the speed that lands at distance d, h below the start.
TEST_F(Body, LaunchLandsWhereTheBallisticFormulaSays) {
    world.setGravity({0, -20, 0});
    const float g = glm::length(world.gravity());
    const float d = 20.0F;
    const float h = 2.0F;
    // The constants are tan 30° and 1 / cos 30°. Here v = sqrt(4000 / 13.547) * 1.1547, about
    // 19.84, which splits into 9.92 up and 17.18 forward and lands after about 1.16 s.
    const float v = std::sqrt(g * 0.5F * d * d / (d * 0.57735026F + h)) * 1.1547005F;
    // Kinematic through the first tick, so gravity does not pull it down before the throw.
    Rigidbody& rb = drop("boss", {0, h, 0}, Rigidbody::Settings{.isKinematic = true});
    tick();
    rb.setKinematic(false);
    rb.setVelocity({0, v * 0.5F, v * 0.8660254F});
    glm::vec3 previous = rb.transform().position();
    // Negative means not landed yet; the throw goes towards positive z, so a real landing cannot
    // be mistaken for it.
    float landedZ = -1.0F;
    for (int i = 0; i < 300 && landedZ < 0.0F; ++i) {
        tick();
        const glm::vec3 now = rb.transform().position();
        // Interpolates to where the path crosses y = 0 between two ticks: heights of 0.1 and then
        // -0.1 give the midpoint.
        if (now.y <= 0.0F) landedZ = previous.z + (now.z - previous.z) * previous.y / (previous.y - now.y);
        previous = now;
    }
    EXPECT_NEAR(landedZ, d, 0.3F);
}

TEST_F(Body, KinematicHoldsUntilSwitchedToSimulated) {
    Rigidbody& rb = drop("ragdoll", {0, 5, 0}, Rigidbody::Settings{.isKinematic = true});
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(rb.transform().position(), glm::vec3(0, 5, 0));
    rb.transform().setPosition({1, 5, 0});  // follows its object
    tick();
    EXPECT_EQ(rb.collider()->worldCenter(), glm::vec3(1, 5, 0));

    rb.setKinematic(false);
    rb.setVelocity({0, 5, -5});
    for (int i = 0; i < 30; ++i) tick();
    // 30 steps are half a second, and half of -5 is -2.5. The height is still about 6.23, as the
    // throw gains 2.5 and gravity takes 1.27.
    EXPECT_NEAR(rb.transform().position().z, -2.5F, 1e-3F);
    EXPECT_GT(rb.transform().position().y, 5.0F);
}

// The rag-doll of a death: hidden while alive, shown and thrown in the same callback.
TEST_F(Body, HiddenBodyShownAndThrownAtOnce) {
    GameObject& doll = scene.createObject("doll");
    doll.setActive(false);
    Rigidbody& rb = drop("piece", {0, 5, 0}, Rigidbody::Settings{.isKinematic = true});
    rb.transform().setParent(&doll.transform());
    tick();
    // No tick runs between these three calls, so the velocity must survive until the body is next
    // stepped.
    doll.setActive(true);
    rb.setKinematic(false);
    rb.setVelocity({0, 5, -5});
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_NEAR(rb.transform().position().z, -2.5F, 1e-3F);
}

TEST_F(Body, ReleasingConstraintsLetsItFall) {
    Rigidbody& rb = drop("crate", {0, 5, 0}, Rigidbody::Settings{.constraints = RigidbodyConstraints::FreezeAll});
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_EQ(rb.transform().position(), glm::vec3(0, 5, 0));
    rb.setConstraints(RigidbodyConstraints::None);
    for (int i = 0; i < 10; ++i) tick();
    // Ten steps of fall are 9.81 / 3600 * 55 = 0.15, which leaves it near 4.85.
    EXPECT_LT(rb.transform().position().y, 4.9F);
}

TEST_F(Body, LandsOnTheGroundAndSleeps) {
    ground();
    Rigidbody& rb = drop("crate", {0, 3, 0});
    for (int i = 0; i < 300; ++i) tick();
    // At rest the centre is one radius, 0.25, above the ground.
    EXPECT_NEAR(rb.transform().position().y, 0.25F, 0.02F);
    EXPECT_TRUE(rb.isSleeping());
}

// Asleep, a body costs no island pass or solver; a solid kinematic collider walking into it still
// wakes it and pushes it aside.
TEST_F(Body, SleepingBodyIsWokenAndPushedByAKinematicCollider) {
    ground();
    Rigidbody& rb = drop("crate", {0, 3, 0});
    for (int i = 0; i < 300; ++i) tick();
    ASSERT_TRUE(rb.isSleeping());
    GameObject& pusher = make("pusher", {-3, 0.5F, 0}, box({1, 1, 1}));
    // Sixty moves of 0.05 bring the pusher's centre from -3 to 0 and its leading face to 0.5, past
    // where the ball slept.
    for (int i = 0; i < 60; ++i) {
        pusher.transform().setPosition(pusher.transform().position() + glm::vec3(0.05F, 0, 0));
        tick();
    }
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(rb.transform().position().x, 0.3F);
}

TEST_F(Body, BodyAddedBeforeItsColliderTakesAnEarlyVelocity) {
    world.setGravity({0, 0, 0});
    GameObject& o = scene.createObject("thrown");
    Rigidbody& rb = o.addComponent<Rigidbody>();
    o.addComponent<Collider>(sphere(0.25F));
    rb.setVelocity({0, 0, 6});  // before the body has joined the world
    for (int i = 0; i < 10; ++i) tick();
    EXPECT_EQ(rb.collider(), o.getComponent<Collider>());
    // Ten steps at speed 6 cover 6 * 10 / 60 = 1, so no step of the early velocity was lost.
    EXPECT_NEAR(o.transform().position().z, 1.0F, 1e-4F);
}

TEST_F(Body, ForceModes) {
    struct Case {
        ForceMode mode;
        float amount;
        float velocity;  // after one step of 1/60 s, mass 2
    };
    // Force is divided by mass and scaled by the step: 120 / 2 / 60 = 1. Acceleration ignores
    // mass: 60 / 60 = 1. Impulse is divided by mass only: 4 / 2 = 2. A velocity change is taken as
    // it is.
    const std::vector<Case> cases = {
        {ForceMode::Force, 120.0F, 1.0F},
        {ForceMode::Acceleration, 60.0F, 1.0F},
        {ForceMode::Impulse, 4.0F, 2.0F},
        {ForceMode::VelocityChange, 3.0F, 3.0F},
    };
    world.setGravity({0, 0, 0});
    std::vector<Rigidbody*> bodies;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Five units apart, so the balls never touch and each shows only its own force.
        bodies.push_back(&drop("b", {5.0F * static_cast<float>(i), 0, 0}, Rigidbody::Settings{.mass = 2.0F}));
    }
    // Lets the bodies join the world before the forces are applied.
    tick();
    for (std::size_t i = 0; i < cases.size(); ++i) bodies[i]->addForce({cases[i].amount, 0, 0}, cases[i].mode);
    tick();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].velocity, 1e-4F);
    }
    tick();  // a force lasts one step, an impulse is once
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_NEAR(bodies[i]->velocity().x, cases[i].velocity, 1e-4F);
}

}  // namespace
}  // namespace engine::test

#include "PhysicsTestScene.h"

namespace engine::test {
namespace {

using Trigger = PhysicsScene;

// A kinematic ball moved by code through a trigger box: what both sides hear on each tick.
TEST_F(Trigger, EnterOnceThenStayEachTickThenNothingAfterLeaving) {
    GameObject& gate = make("gate", {0, 0, 5}, box({2, 2, 2}, true));
    auto& gateLog = gate.addComponent<ContactLog>();
    GameObject& ball = make("ball", {0, 0, 0}, sphere(0.5F));
    auto& ballLog = ball.addComponent<ContactLog>();

    struct Case {
        float z;
        int enters;
        int stays;
    };
    const std::vector<Case> path = {
        {0, 0, 0}, {4.8F, 1, 0}, {5, 0, 1}, {5.5F, 0, 1}, {10, 0, 0}, {10, 0, 0}, {5, 1, 0},
    };
    for (std::size_t i = 0; i < path.size(); ++i) {
        ball.transform().setPosition({0, 0, path[i].z});
        gateLog.clear();
        ballLog.clear();
        tick();
        SCOPED_TRACE(i);
        EXPECT_EQ(static_cast<int>(ballLog.enters.size()), path[i].enters);
        EXPECT_EQ(static_cast<int>(ballLog.stays.size()), path[i].stays);
        EXPECT_EQ(gateLog.enters.size(), ballLog.enters.size());
        EXPECT_EQ(gateLog.stays.size(), ballLog.stays.size());
        if (!ballLog.enters.empty()) {
            EXPECT_EQ(ballLog.enters[0], "gate");
        }
        if (!gateLog.stays.empty()) {
            EXPECT_EQ(gateLog.stays[0], "ball");
        }
    }
}

TEST_F(Trigger, SleepingPairKeepsReportingStay) {
    GameObject& gate = make("gate", {0, 0, 0}, box({2, 2, 2}, true, true));
    auto& log = gate.addComponent<ContactLog>();
    make("ball", {0, 0, 0}, sphere(0.5F));
    for (int i = 0; i < 10; ++i) tick();  // nothing moves: both sides asleep after the first step
    EXPECT_EQ(log.enters.size(), 1U);
    EXPECT_EQ(log.stays.size(), 9U);
}

TEST_F(Trigger, SolidPairsReportNothing) {
    GameObject& a = make("a", {0, 0, 0}, box({2, 2, 2}));
    auto& log = a.addComponent<ContactLog>();
    make("b", {0, 0.5F, 0}, sphere(0.5F));
    tick();
    tick();
    EXPECT_TRUE(log.enters.empty());
    EXPECT_EQ(world.triggerContactCount(), 0U);
}

TEST_F(Trigger, LayerMatrixFilters) {
    struct Case {
        int triggerLayer;
        int ballLayer;
        int offA;  // the pair of layers told not to collide; -1 for none
        int offB;
        bool contact;
    };
    const std::vector<Case> cases = {
        {8, 9, -1, -1, true}, {8, 9, 8, 9, false}, {9, 8, 8, 9, false}, {8, 8, 8, 8, false}, {8, 9, 8, 10, true},
    };
    for (const Case& c : cases) {
        PhysicsWorld w;
        Scene s;
        if (c.offA >= 0) w.setLayerCollision(c.offA, c.offB, false);
        GameObject& gate = s.createObject("gate");
        gate.setLayer(c.triggerLayer);
        gate.addComponent<Collider>(box({2, 2, 2}, true));
        auto& log = gate.addComponent<ContactLog>();
        GameObject& ball = s.createObject("ball");
        ball.addComponent<Collider>(sphere(0.5F));
        ball.setLayer(c.ballLayer);  // after the collider: it joins the world at the next step
        w.step(kDt);
        SCOPED_TRACE(testing::Message() << c.triggerLayer << "/" << c.ballLayer << " off " << c.offA << "/" << c.offB);
        EXPECT_EQ(log.enters.size(), c.contact ? 1U : 0U);
        EXPECT_EQ(w.layersCollide(c.ballLayer, c.triggerLayer), c.contact);
    }
}

TEST_F(Trigger, MatrixChangeAppliesToJoinedColliders) {
    GameObject& gate = make("gate", {0, 0, 0}, box({2, 2, 2}, true, true), 8);
    auto& log = gate.addComponent<ContactLog>();
    make("ball", {0, 0, 0}, sphere(0.5F), 9);
    tick();
    ASSERT_EQ(log.enters.size(), 1U);
    world.setLayerCollision(8, 9, false);
    log.clear();
    tick();
    tick();
    EXPECT_TRUE(log.enters.empty());
    EXPECT_TRUE(log.stays.empty());
}

TEST_F(Trigger, InactiveAndDestroyedCollidersTakePartInNothing) {
    GameObject& gate = make("gate", {0, 0, 0}, box({2, 2, 2}, true, true));
    auto& log = gate.addComponent<ContactLog>();
    GameObject& ball = make("ball", {0, 0, 0}, sphere(0.5F));
    tick();
    ASSERT_EQ(log.enters.size(), 1U);

    ball.setActive(false);
    log.clear();
    tick();
    EXPECT_TRUE(log.enters.empty());
    EXPECT_TRUE(log.stays.empty());
    EXPECT_TRUE(world.overlapSphere({0, 0, 0}, 1.0F).size() == 1U);  // the gate only

    ball.setActive(true);  // back: a new contact
    tick();
    EXPECT_EQ(log.enters.size(), 1U);

    scene.destroy(ball);
    log.clear();
    tick();
    EXPECT_TRUE(log.stays.empty());
    EXPECT_EQ(world.colliderCount(), 1U);

    GameObject& hidden = make("hidden", {0, 0, 0}, sphere(0.5F));
    hidden.setActive(false);
    GameObject& disabled = make("disabled", {0, 0, 0}, sphere(0.5F));
    disabled.getComponent<Collider>()->setEnabled(false);
    tick();
    EXPECT_TRUE(log.enters.empty());
    EXPECT_EQ(world.colliderCount(), 1U);
}

// Food-like reactions: the trigger's owner turns its own volume off, another destroys the ball.
struct DisableOwnVolume : Component {
    void OnTriggerEnter(Collider& /*other*/) override { gameObject().getComponent<Collider>()->setEnabled(false); }
};
struct DestroyOther : Component {
    void OnTriggerEnter(Collider& other) override { scene().destroy(other.gameObject()); }
};
// Outlives its object, which the test destroys.
struct EnterSink : Component {
    std::vector<std::string>* out = nullptr;
    void OnTriggerEnter(Collider& other) override { out->push_back(other.gameObject().name()); }
};

TEST_F(Trigger, CallbacksMayDisableAndDestroyDuringDispatch) {
    std::vector<std::string> ballHeard;
    make("ball", {0, 0, 0}, sphere(0.5F)).addComponent<EnterSink>().out = &ballHeard;
    GameObject& food = make("food", {0, 0, 0}, box({0.6F, 0.6F, 0.6F}, true));
    food.addComponent<DisableOwnVolume>();
    GameObject& saw = make("saw", {0, 0, 0.85F}, box({1, 1, 1}, true));  // touches the ball, not the food
    saw.addComponent<DestroyOther>();
    tick();
    // The ball heard the food although the food's volume went off during the dispatch, and the
    // saw, whose hook then destroyed it.
    EXPECT_EQ(ballHeard, (std::vector<std::string>{"food", "saw"}));
    EXPECT_FALSE(food.getComponent<Collider>()->enabled());
    EXPECT_EQ(world.colliderCount(), 1U);  // the saw
    tick();
    EXPECT_EQ(world.triggerContactCount(), 0U);
}

// A runner leaves the arena for the start of the next track in one jump while the focus still sits
// where it was; the next track's volumes must meet it at the start, never where it stood before.
TEST_F(Trigger, ColliderTeleportedOutOfTheFocusIsFollowedThere) {
    GameObject& runner = make("runner", {0, 0, 100}, sphere(0.5F));
    auto& log = runner.addComponent<ContactLog>();
    world.setFocus({0, 0, 100}, 40.0F);
    tick();
    runner.transform().setPosition({0, 0, 0});
    make("arena", {0, 0, 100}, box({4, 4, 4}, true));
    tick();
    EXPECT_TRUE(log.enters.empty());
    EXPECT_EQ(runner.getComponent<Collider>()->worldCenter(), glm::vec3(0, 0, 0));

    // Far from the focus on both ends, a moving collider is left asleep where it was.
    GameObject& far = make("far", {0, 0, 300}, sphere(0.5F));
    world.setFocus({0, 0, 0}, 40.0F);
    tick();
    far.transform().setPosition({0, 0, 310});
    tick();
    EXPECT_EQ(far.getComponent<Collider>()->worldCenter(), glm::vec3(0, 0, 300));
}

// Left asleep out of reach, a collider is looked at again when the focus comes near either where
// it sleeps or where its object went, or when its object moves again.
TEST_F(Trigger, ColliderLeftOutOfReachIsFollowedOnceTheFocusNears) {
    GameObject& far = make("far", {0, 0, 300}, sphere(0.5F));
    const Collider& volume = *far.getComponent<Collider>();
    world.setFocus({0, 0, 0}, 40.0F);
    tick();
    far.transform().setPosition({0, 0, 310});
    tick();
    tick();
    EXPECT_EQ(volume.worldCenter(), glm::vec3(0, 0, 300));
    world.setFocus({0, 0, 340}, 40.0F);  // reaches where the object is, not where it sleeps
    tick();
    EXPECT_EQ(volume.worldCenter(), glm::vec3(0, 0, 310));

    world.setFocus({0, 0, 0}, 40.0F);
    far.transform().setPosition({0, 0, 20});  // moves again, into reach
    tick();
    EXPECT_EQ(volume.worldCenter(), glm::vec3(0, 0, 20));
}

}  // namespace
}  // namespace engine::test

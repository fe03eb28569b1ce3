/*
 * Checks the world as a whole: overlap queries, volumes shaped by scale and centre, identical
 * results from identical runs, and no heap allocations in steady play. For the last, Bullet's
 * allocator is replaced during static initialization, so that its allocations are noted in the
 * shared counter too. The repeat test builds its own world and scene twice and compares the
 * recorded results exactly.
 */
#include "PhysicsTestScene.h"

#include "support/AllocationCounter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Notes the request, then uses malloc; countingFree must stay its match, since Bullet hands these
// blocks back to it.
void* countingAlloc(std::size_t size) {
    allocation_counter::note();
    return std::malloc(size);
}
void countingFree(void* p) { std::free(p); }

// Bullet allocates through its own hook, installed before anything in this binary makes a world.
const bool g_bulletHooked = [] {
    btAlignedAllocSetCustom(countingAlloc, countingFree);
    return true;
}();

}  // namespace

namespace engine::test {
namespace {

using World = PhysicsScene;

// Surfaces decide, not centres: near8 begins at 0.5 and far8 at 9.5, so a radius of 9.6 just
// reaches it. The object named off sits at the very centre but is inactive, so it must not appear
// in any result.
TEST_F(World, OverlapSphereHonoursRadiusMaskAndActivity) {
    make("near8", {1, 0, 0}, sphere(0.5F), 8);
    make("far8", {10, 0, 0}, box({1, 1, 1}), 8);
    make("near9", {0, 0, 1}, box({1, 1, 1}, true, true), 9);
    make("edge", {0, 2.9F, 0}, Collider::Settings{.shape = ColliderShape::Capsule, .radius = 0.5F, .height = 2.0F}, 8);
    make("off", {0, 0, 0}, sphere(0.5F), 8).setActive(false);
    tick();
    struct Case {
        float radius;
        std::uint32_t mask;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {1.0F, PhysicsWorld::kAllLayers, {"near8", "near9"}},
        {1.0F, 1U << 8, {"near8"}},
        {1.0F, 1U << 9, {"near9"}},
        {2.0F, 1U << 8, {"edge", "near8"}},  // the capsule's lower cap reaches down to 1.9
        {1.0F, 1U << 3, {}},
        {9.6F, 1U << 8, {"edge", "far8", "near8"}},
    };
    // Shared by all cases, so the query must replace the old content: the case that expects
    // nothing follows one that finds two.
    std::vector<Collider*> found;
    for (const Case& c : cases) {
        world.overlapSphere({0, 0, 0}, c.radius, c.mask, found);
        std::vector<std::string> names;
        for (Collider* col : found) names.push_back(col->gameObject().name());
        // Sorted because the order of the results is not part of what is tested.
        std::sort(names.begin(), names.end());
        SCOPED_TRACE(testing::Message() << c.radius << " mask " << c.mask);
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(World, ScaleAndCentreShapeTheVolume) {
    GameObject& o = make("scaled", {0, 0, 0}, Collider::Settings{.center = {0, 1, 0}, .size = {1, 1, 1}});
    o.transform().setLocalScale({4, 2, 1});
    tick();
    // The centre scales with the object: 1 * 2 = 2 in y. The half width in x is 0.5 * 4 = 2, so a
    // probe of 0.05 touches at 1.9 and misses at 2.1, where it reaches only to 2.05.
    EXPECT_EQ(o.getComponent<Collider>()->worldCenter(), glm::vec3(0, 2, 0));
    EXPECT_EQ(world.overlapSphere({1.9F, 2, 0}, 0.05F).size(), 1U);
    EXPECT_EQ(world.overlapSphere({2.1F, 2, 0}, 0.05F).size(), 0U);
    o.transform().setLocalScale({1, 1, 1});
    tick();
    // Changing the scale of a collider already in the world takes effect at the next tick.
    EXPECT_EQ(world.overlapSphere({1.9F, 2, 0}, 0.05F).size(), 0U);
}

// Holds one rotation per crate, but one position more, as the player's is appended last. Contacts
// holds the running total of stays after each tick, so a difference shows the tick where two runs
// part.
struct Snapshot {
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    std::vector<int> contacts;
};

struct Counter : Component {
    // Must be set before the first stay is reported, as the hook writes through it unchecked.
    int* count = nullptr;
    void OnTriggerStay(Collider& /*other*/) override { ++*count; }
};

Snapshot runScene() {
    PhysicsWorld world;
    Scene scene;
    GameObject& ground = scene.createObject("ground");
    ground.transform().setPosition({0, -0.5F, 0});
    ground.addComponent<Collider>(box({50, 1, 50}, false, true));
    std::vector<Rigidbody*> bodies;
    // Boxes and balls in turn, tilted, stacked in close columns and given different speeds, so
    // they collide on the way down and small differences in solving would grow.
    for (int i = 0; i < 12; ++i) {
        GameObject& o = scene.createObject("crate");
        const float f = static_cast<float>(i);
        const float column = static_cast<float>(i % 3);
        const float row = static_cast<float>(i % 2);
        o.transform().setPosition({column * 0.7F, 1.0F + f * 0.9F, 0.3F * row});
        o.transform().setEulerAngles({f * 17.0F, f * 31.0F, 0});
        o.addComponent<Collider>(i % 2 == 0 ? box({0.6F, 0.5F, 0.8F}) : sphere(0.35F));
        bodies.push_back(&o.addComponent<Rigidbody>());
        bodies.back()->setVelocity({0.3F * static_cast<float>(i % 4), 0, -0.2F});
    }
    GameObject& player = scene.createObject("player");
    auto& mover = player.addComponent<CharacterMover>();
    int stays = 0;
    GameObject& zone = scene.createObject("zone");
    zone.addComponent<Collider>(box({4, 4, 4}, true, true));
    zone.addComponent<Counter>().count = &stays;
    Snapshot snap;
    double time = 0.0;
    for (int t = 0; t < 180; ++t) {
        // Only the parts needed here run, not the Start and Update passes of the fixture's tick.
        // The character moves after the step, in the same order on both runs.
        scene.beginTick(time, PhysicsWorld::kFixedStep);
        world.step(PhysicsWorld::kFixedStep);
        mover.move({0.05F, -1.0F, 0.1F});
        scene.endTick();
        time += static_cast<double>(PhysicsWorld::kFixedStep);
        snap.contacts.push_back(stays);
    }
    for (Rigidbody* rb : bodies) {
        snap.positions.push_back(rb->transform().position());
        snap.rotations.push_back(rb->transform().rotation());
    }
    snap.positions.push_back(player.transform().position());
    return snap;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesTheSameBits) {
    const Snapshot first = runScene();
    const Snapshot second = runScene();
    ASSERT_EQ(first.positions.size(), second.positions.size());
    for (std::size_t i = 0; i < first.positions.size(); ++i) {
        SCOPED_TRACE(i);
        // Exact equality on purpose: a tolerance would hide the drift this test looks for.
        EXPECT_EQ(first.positions[i], second.positions[i]);
        if (i < first.rotations.size()) {
            EXPECT_EQ(first.rotations[i], second.rotations[i]);
        }
    }
    EXPECT_EQ(first.contacts, second.contacts);
    // Makes sure contacts did happen, since two runs that recorded none would also be equal.
    EXPECT_GT(first.contacts.back(), 0);
}

// A small level in steady play: kinematic obstacles moved every tick, sleeping triggers, a runner
// sliding along a rail through pickups, a rag-doll body at rest.
TEST_F(World, SteadyTicksAndMovesAllocateNothing) {
    ASSERT_TRUE(g_bulletHooked);
    ground();
    make("rail", {3, 1, 50}, box({1, 2, 100}, false, true));
    std::vector<GameObject*> obstacles;
    for (int i = 0; i < 20; ++i) {
        obstacles.push_back(&make("saw", {0, 1, 5.0F + static_cast<float>(i) * 4.0F}, box({1, 1, 0.2F}, true)));
    }
    for (int i = 0; i < 20; ++i) {
        make("food", {0, 1, 3.0F + static_cast<float>(i) * 4.0F}, box({6, 0.5F, 0.5F}, true, true));
    }
    GameObject& crate = make("crate", {-2, 0.5F, 0}, box({1, 1, 1}));
    crate.addComponent<Rigidbody>();
    GameObject& player = scene.createObject("player");
    auto& mover = player.addComponent<CharacterMover>();
    auto& log = player.addComponent<ContactLog>();
    // The log and the query result get their room beforehand, so growth of the test's own vectors
    // is not counted. The logged names are short enough for the usual in-place string storage.
    log.enters.reserve(1000);
    log.stays.reserve(1000);
    std::vector<Collider*> near;
    near.reserve(64);
    // Takes the starting tick so that the second call continues the obstacles' sine motion where
    // the first stopped, without a jump.
    auto play = [&](int ticks, int from) {
        for (int t = from; t < from + ticks; ++t) {
            for (std::size_t i = 0; i < obstacles.size(); ++i) {
                const float x = std::sin(static_cast<float>(t) * 0.05F + static_cast<float>(i));
                obstacles[i]->transform().setLocalPosition({x, 1, obstacles[i]->transform().localPosition().z});
            }
            // Presses into the rail while moving along it, then down, so each tick uses both
            // sliding and ground contact.
            mover.move({0.2F, 0, 0.3F});
            mover.move({0, -1, 0});
            world.overlapSphere(player.transform().position(), 3.0F, PhysicsWorld::kAllLayers, near);
            tick();
        }
    };
    play(60, 0);  // warm-up: pools and arrays reach their working size
    long allocations = 0;
    {
        const allocation_counter::Scope counter;
        play(60, 60);
        // Read before the counter goes out of scope and before the checks, whose own allocations
        // must not count.
        allocations = counter.allocations();
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_FALSE(log.enters.empty());
    // The rail's face is at 2.5, so the capsule was held against it and slid, and the measured
    // ticks did real work.
    EXPECT_NEAR(player.transform().position().x, 2.0F, 0.02F);
}

}  // namespace
}  // namespace engine::test

/*
 * Checks obstacles that react to contact: one that is smashed, a ball set rolling along nodes, and
 * a fragile body that falls or vanishes. The tests call the contact methods directly and then tick
 * the runtime, so timing is counted in frames of 1/60 s. Sounds are observed through a null device
 * that records requests instead of playing them.
 */
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/scene/ParticleEffect.h"
#include "track/FragileObstacle.h"
#include "track/Obstacle.h"
#include "track/Obstacle_RollingBall.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::GameObject;
using engine::Handle;

class ObstacleTest : public ::testing::Test {
protected:
    ObstacleTest() {
        auto owned = std::make_unique<engine::NullSoundDevice>();
        // The runtime takes ownership on the next line, so the raw pointer has to be taken before
        // the move; it only observes.
        device = owned.get();
        rt.setSoundDevice(std::move(owned));
        rt.scene().createObject("Audio").addComponent<AudioManager>().soundsFX = {"Explosion"};
        // This flag is static and outlives a single test, so it is set here rather than left to
        // whatever ran before.
        GameManager::isTurnOnSound = true;
    }

    void tick(int n) {
        for (int i = 0; i < n; ++i) rt.tick();
    }

    // Keeps only one-shot effects, so requests of other kinds can't disturb the count.
    std::vector<engine::SoundRequest> effects() const {
        std::vector<engine::SoundRequest> out;
        for (const auto& r : device->requests()) {
            if (r.kind == engine::SoundRequest::Kind::PlayEffect) out.push_back(r);
        }
        return out;
    }

    engine::Runtime rt;
    engine::NullSoundDevice* device = nullptr;
};

TEST_F(ObstacleTest, ASmashPlaysEveryEffectHidesEveryMeshExplodesOnceAndGoesTwoSecondsLater) {
    GameObject& wall = rt.scene().createObject("Wall");
    wall.setActive(false);
    auto& obstacle = wall.addComponent<Obstacle>();
    std::vector<engine::ParticleEffect*> fx;
    std::vector<GameObject*> meshes;
    for (int i = 0; i < 2; ++i) {
        fx.push_back(&rt.scene().createObject("Fx", &wall).addComponent<engine::ParticleEffect>());
        meshes.push_back(&rt.scene().createObject("Mesh", &wall));
        obstacle.explosionFx.emplace_back(*fx.back());
        obstacle.meshs.emplace_back(*meshes.back());
    }
    // A child that is in neither list: it shows that the smash hides the listed meshes and not all
    // children.
    GameObject& collider = rt.scene().createObject("Collider", &wall);
    wall.setActive(true);
    tick(1);

    // A player staying inside a "Wall" volume asks on every tick.
    for (int i = 0; i < 3; ++i) {
        obstacle.DestroyObstacle();
        tick(1);
    }
    for (auto* e : fx) EXPECT_TRUE(e->isPlaying());
    for (auto* m : meshes) EXPECT_FALSE(m->activeSelf());
    EXPECT_TRUE(collider.activeSelf());
    tick(10);
    const auto played = effects();
    ASSERT_EQ(played.size(), 1U);
    EXPECT_EQ(played[0].clip, "Explosion");
    EXPECT_FLOAT_EQ(played[0].volume, 0.7F);

    // The handle turns false once the object is destroyed, which a plain reference could not
    // report.
    Handle<GameObject> handle(wall);
    tick(100);  // 1.9 s after the smash
    EXPECT_TRUE(handle);
    // Now 3 + 10 + 100 + 12 = 125 ticks after the first call, just past the 120 that make two
    // seconds.
    tick(12);
    EXPECT_FALSE(handle);
}

TEST_F(ObstacleTest, RollingBallRunsToTheFirstNodeThenAlongTheRestOnlyOnce) {
    GameObject& ball = rt.scene().createObject("Ball");
    GameObject& trap = rt.scene().createObject("Trap");
    trap.setActive(false);
    auto& rolling = trap.addComponent<Obstacle_RollingBall>();
    rolling.theBall = Handle<GameObject>(ball);
    // Covers each of the two stages: 60 ticks to the first node, then 60 more for all the
    // remaining nodes together.
    rolling.duration = 1.0F;
    const std::vector<glm::vec3> nodes{{0, 0, 10}, {0, 0, 20}, {5, 0, 30}};
    for (glm::vec3 at : nodes) {
        GameObject& node = rt.scene().createObject("Node", &trap);
        node.transform().setPosition(at);
        rolling.tranPaths.emplace_back(node);
    }
    trap.setActive(true);
    tick(30);
    // Nothing moves until the trap is entered, however long it has been active.
    EXPECT_EQ(ball.transform().position(), glm::vec3(0.0F));

    rolling.OnEntered();
    tick(60);
    EXPECT_NEAR(glm::distance(ball.transform().position(), nodes[0]), 0.0F, 1e-4F);
    tick(30);
    rolling.OnEntered();  // a later contact restarts nothing
    EXPECT_GT(ball.transform().position().z, 20.0F);
    tick(30);
    EXPECT_NEAR(glm::distance(ball.transform().position(), nodes[2]), 0.0F, 1e-4F);
    tick(120);
    // Two more seconds change nothing: the run neither loops nor returns, and no tween is left
    // alive.
    EXPECT_NEAR(glm::distance(ball.transform().position(), nodes[2]), 0.0F, 1e-4F);
    EXPECT_EQ(rt.tweens().count(), 0U);
}

class FragileObstacleTest : public ::testing::Test {
protected:
    engine::Runtime rt;
};

TEST_F(FragileObstacleTest, LetsItsBodyGoHalfASecondAfterItsFirstFrame) {
    GameObject& o = rt.scene().createObject("Fragile");
    o.transform().setPosition({0.0F, 10.0F, 0.0F});
    o.addComponent<engine::Collider>();
    engine::Rigidbody::Settings held;
    held.constraints = engine::RigidbodyConstraints::FreezeAll;
    auto& body = o.addComponent<engine::Rigidbody>(held);
    o.addComponent<FragileObstacle>().rig = Handle<engine::Rigidbody>(body);
    // Tick 29 lies just short of the half second, so the body must still be frozen at its height;
    // by tick 60 it has been released and has had time to fall.
    for (int i = 0; i < 29; ++i) rt.tick();
    EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::FreezeAll);
    EXPECT_NEAR(o.transform().position().y, 10.0F, 1e-4F);
    for (int i = 0; i < 31; ++i) rt.tick();
    EXPECT_EQ(body.constraints(), engine::RigidbodyConstraints::None);
    EXPECT_LT(o.transform().position().y, 10.0F);  // falling now
}

TEST_F(FragileObstacleTest, VanishesOnlyForTheNeutralStandardColliderTag) {
    GameObject& o = rt.scene().createObject("Fragile");
    auto& fragile = o.addComponent<FragileObstacle>();
    GameObject& player = rt.scene().createObject("Player");
    player.setTag("Player");
    GameObject& neutral = rt.scene().createObject("Neutral");
    neutral.setTag("NeutralStandardCollider");
    // The tag that must be ignored goes first; once the object is inactive, a wrong reaction to it
    // could no longer be seen.
    fragile.OnEntered(player);
    EXPECT_TRUE(o.activeSelf());
    fragile.OnEntered(neutral);
    EXPECT_FALSE(o.activeSelf());
}

}  // namespace

/*
 * Moves a capsule through small box scenes and checks where it stops, slides or passes, and what
 * it reports about the ground and its sides. The fixture puts the player on the ground and steps
 * once before each test, so the mover and the scene's colliders have been through a physics step.
 * Expected positions follow from the box faces and the capsule's radius.
 */
#include "PhysicsTestScene.h"

namespace engine::test {
namespace {

// A capsule of radius 0.5 and height 2 standing on y = 0 (its object's origin is at its feet).
class Mover : public PhysicsScene {
protected:
    Mover() {
        ground();
        player.transform().setPosition({0, 0.01F, 0});
        mover = &player.addComponent<CharacterMover>(0.5F, 2.0F);
        log = &player.addComponent<ContactLog>();
        tick();
    }

    // Moves each tick like the runner does: the step of the tick, plus a push down onto the ground.
    void run(glm::vec3 perTick, int ticks) {
        // The downward push comes last, so the grounded state seen after a run is that of the
        // push.
        for (int i = 0; i < ticks; ++i) {
            mover->move(perTick);
            mover->move({0, -1, 0});
            tick();
        }
    }

    glm::vec3 position() const { return player.transform().position(); }

    // Created before the constructor's body runs, as that body already places it and adds
    // components to it.
    GameObject& player = scene.createObject("player");
    CharacterMover* mover = nullptr;
    ContactLog* log = nullptr;
};

TEST_F(Mover, StaysOnTheGroundAndReportsGrounded) {
    run({0, 0, 0.5F}, 20);
    EXPECT_TRUE(mover->isGrounded());
    EXPECT_NEAR(position().y, 0.0F, CharacterMover::kSkinWidth);
    // 20 ticks of 0.5 make 10: pushing onto the ground costs no forward motion.
    EXPECT_NEAR(position().z, 10.0F, 1e-4F);

    mover->move({0, 0.5F, 0});
    EXPECT_FALSE(mover->isGrounded());
    mover->move({0, 2.0F, 0});  // in the air, nothing below: falls freely
    mover->move({0, -1.0F, 0});
    EXPECT_FALSE(mover->isGrounded());
    // Up 0.5, up 2, down 1 leaves 1.5; no gravity is added between moves.
    EXPECT_NEAR(position().y, 1.5F, 0.02F);
}

// Coming down onto a flat top, it rests exactly a skin width above it; on a tilted top, near it.
TEST_F(Mover, ComesToRestASkinWidthAboveWhatItLandsOn) {
    struct Case {
        const char* name;
        glm::vec3 turn;  // Euler degrees of the slab
        float tolerance;
    };
    const Case cases[] = {
        {"level slab", {0, 0, 0}, 1e-5F},
        {"slab turned about the vertical", {0, 30, 0}, 1e-5F},
        {"tilted slab", {8, 0, 0}, 0.05F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One unit thick and centred at 0.5, so the level top is at y = 1.
        GameObject& slab = make(c.name, {0, 0.5F, 20}, box({6, 1, 6}, false, true));
        slab.transform().setLocalEulerAngles(c.turn);
        player.transform().setPosition({0, 3.5F, 20});
        tick();
        // Four units down against a gap of 2.5, so it surely arrives.
        for (int i = 0; i < 4; ++i) mover->move({0, -1, 0});
        EXPECT_TRUE(mover->isGrounded());
        EXPECT_NEAR(position().y, 1.0F + CharacterMover::kSkinWidth, c.tolerance);
        // All slabs share one place, so each must be gone before the next is tested.
        slab.setActive(false);
        tick();
    }
}

// The near face is at 5 - 0.025 = 4.975, so a radius of 0.5 stops the centre near 4.475. A step is
// ten times the wall's thickness, so testing only end positions could miss it.
TEST_F(Mover, ThinWallsStopItAtHalfAUnitPerTick) {
    make("wall", {0, 1, 5}, box({10, 2, 0.05F}, false, true));
    run({0, 0, 0.5F}, 20);
    EXPECT_LT(position().z, 5.0F - 0.025F - 0.5F + 1e-3F);
    EXPECT_GT(position().z, 4.4F);
    // A single sideways move without the push down: the flags describe the latest move, hence a
    // side hit and no ground.
    mover->move({0, 0, 0.5F});
    EXPECT_TRUE(mover->hitSides());
    EXPECT_FALSE(mover->isGrounded());
}

TEST_F(Mover, SlidesAlongARailKeepingTheAlongRailMotion) {
    make("rail", {2.5F, 1, 0}, box({1, 2, 100}, false, true));
    run({0.5F, 0, 0.5F}, 20);
    // The rail's face is at 2.5 - 0.5 = 2, less the capsule's radius.
    EXPECT_NEAR(position().x, 2.0F - 0.5F, 0.02F);
    EXPECT_NEAR(position().z, 10.0F, 0.02F);
}

TEST_F(Mover, GrowsWithItsObject) {
    make("rail", {2.5F, 1, 0}, box({1, 2, 100}, false, true));
    player.transform().setLocalScale({2, 2, 2});
    tick();
    run({0.5F, 0, 0}, 10);
    // Doubled scale makes the radius 1, so it stops at 1 instead of 1.5.
    EXPECT_NEAR(position().x, 2.0F - 1.0F, 0.02F);
}

TEST_F(Mover, TriggersDoNotBlockButReportContacts) {
    GameObject& food = make("food", {0, 1, 5}, box({10, 2, 0.5F}, true, true));
    auto& foodLog = food.addComponent<ContactLog>();
    run({0, 0, 0.5F}, 20);
    EXPECT_NEAR(position().z, 10.0F, 1e-4F);
    EXPECT_EQ(log->enters, (std::vector<std::string>{"food"}));
    EXPECT_EQ(foodLog.enters, (std::vector<std::string>{"player"}));
    EXPECT_FALSE(log->stays.empty());
}

TEST_F(Mover, LayerMatrixLetsItPassWhatItDoesNotCollideWith) {
    make("glass", {0, 1, 5}, box({10, 2, 0.5F}, false, true), 9);
    player.setLayer(8);
    world.setLayerCollision(8, 9, false);
    tick();
    run({0, 0, 0.5F}, 20);
    EXPECT_NEAR(position().z, 10.0F, 1e-4F);
}

TEST_F(Mover, DisabledItJustMovesTheObject) {
    make("wall", {0, 1, 2}, box({10, 2, 0.5F}, false, true));
    tick();
    mover->setEnabled(false);
    // The near face is at 1.75, yet the object lands at 5 without a tick in between.
    mover->move({0, 0, 5});
    EXPECT_NEAR(position().z, 5.0F, 1e-6F);
}

}  // namespace
}  // namespace engine::test

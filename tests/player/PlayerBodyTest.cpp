/*
 * Boots the whole game for each test, then drives the player by direct calls and by ticks, and
 * reads the outcome from the same singletons the game uses. Eating food feeds size, health and the
 * super power combo; death, by a blow or a fall, moves the game state to Endgame and brings up the
 * lose screen a second later. Durations are counted in ticks, 60 to the second, so a changed timer
 * in the game shows up here as a wrong tick count.
 */
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/physics/CharacterMover.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RainbowTint.h"
#include "engine/ui/Image.h"
#include "player/HeadEquip.h"
#include "player/PlayerManager.h"
#include "save/PrefsUtil.h"
#include "screens/LosePanel.h"
#include "screens/PlayerStats.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "track/Obstacle.h"

#include <gtest/gtest.h>

#include <set>

namespace {

class PlayerBody : public GameFixture {
protected:
    void SetUp() override { boot(); }
    PlayerManager& player() { return *PlayerManager::Instance(); }
    // The health the player has after a reset and before any food; food is added on top of it.
    int healthStat() { return PlayerStats::Instance()->levelHealth.value; }
};

TEST_F(PlayerBody, FoodGrowsThePlayerUpToDoubleSizeAndAddsHealth) {
    struct Case {
        int food;
        float scale;
    };
    // Scale is 1 + food / 50, held at 2: 25 food gives 1.5, and 80 food stays at 2.0. Health has
    // no such cap here, so 80 food still adds 80.
    const Case cases[] = {{0, 1.0F}, {25, 1.5F}, {50, 2.0F}, {80, 2.0F}};
    for (const Case& c : cases) {
        // Without the reset the food of the previous case would count toward this one.
        player().ResetPlayer();
        for (int i = 0; i < c.food; ++i) player().GrapFood(1);
        EXPECT_FLOAT_EQ(player().transform().localScale().x, c.scale) << c.food;
        EXPECT_EQ(player().currentHealth, healthStat() + c.food);
    }
    // The last case left 80 food, so this loss overshoots by 420 and the count has to stop at 0.
    player().GrapFood(-500);
    EXPECT_EQ(player().foodPoint, 0);
}

TEST_F(PlayerBody, ThirtyFoodGrantsFiveSecondsOfSuperPower) {
    engine::Image& gauge = *UIController::Instance()->progressBarPower;
    for (int i = 0; i < 29; ++i) player().GrapFood(1);
    EXPECT_FALSE(player().isSuperPower);
    EXPECT_NEAR(gauge.fillAmount(), 29.0F / 30.0F, 1e-5F);
    player().GrapFood(1);
    EXPECT_TRUE(player().isSuperPower);
    // The thirtieth piece starts super power and empties the combo at once.
    EXPECT_EQ(player().footPointCombo, 0.0F);
    player().GrapFood(1);  // during super power: size and health, not the combo
    EXPECT_EQ(player().footPointCombo, 0.0F);
    EXPECT_EQ(player().foodPoint, 31);
    // 150 ticks are 2.5 s, half of the five seconds, so the gauge, now counting down, is half
    // full.
    tick(150);
    EXPECT_TRUE(player().isSuperPower);
    EXPECT_NEAR(gauge.fillAmount(), 0.5F, 0.02F);
    // 302 ticks in all: two past the 300 of five seconds, which leaves room for rounding in the
    // summed tick times.
    tick(152);
    EXPECT_FALSE(player().isSuperPower);
}

TEST_F(PlayerBody, SuperPowerCyclesTheBodysHueAndGivesItsOwnMaterialBackAfter) {
    engine::MeshRenderer& body = *player().skinnedMesh;
    // Holding a reference keeps the material alive, so the pointer comparison at the end can't
    // match a new one at the same address.
    const std::shared_ptr<engine::Material> normal = body.material;
    for (int i = 0; i < 30; ++i) player().GrapFood(1);
    tick();
    ASSERT_EQ(body.material->shader, engine::RainbowTint::kShader);
    ASSERT_EQ(player().limbMeshes.size(), 4U);
    // The limbs share the body's material object, so one hue change colours them all.
    for (auto& limb : player().limbMeshes) EXPECT_EQ(limb->material, body.material);
    // Within a second the body shows each of red, green and blue as its strongest channel.
    std::set<int> strongest;
    for (int i = 0; i < 60; ++i) {
        const glm::vec4 c = engine::RainbowTint::body(*body.material);
        // 0 is red, 1 green and 2 blue; a tie goes to the earlier channel, so an equal red and
        // green counts as red.
        strongest.insert(c.r >= c.g && c.r >= c.b ? 0 : (c.g >= c.b ? 1 : 2));
        tick();
    }
    EXPECT_EQ(strongest.size(), 3U);
    // With the 61 ticks above this makes 311, past the end of super power.
    tick(250);
    ASSERT_FALSE(player().isSuperPower);
    EXPECT_EQ(body.material, normal);
    EXPECT_NE(body.material->shader, engine::RainbowTint::kShader);
    for (auto& limb : player().limbMeshes) EXPECT_EQ(limb->material, normal);
}

TEST_F(PlayerBody, DyingOnTheTrackShowsTheLoseScreenASecondLater) {
    UIController& ui = *UIController::Instance();
    ui.OpenInGame();
    LogCapture log;
    player().PlayerDie();
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Endgame);
    EXPECT_TRUE(player().ragdoll->activeSelf());
    // The panel must still be hidden after tick 59 and up after tick 60.
    tick(59);
    EXPECT_FALSE(ui.losePanel->gameObject().activeInHierarchy());
    tick(1);
    EXPECT_TRUE(ui.losePanel->gameObject().activeInHierarchy());
    EXPECT_EQ(log.matching(R"("where":"OnRoad")").size(), 1U);
}

TEST_F(PlayerBody, ABattleBlowLargerThanTheHealthLeavesExactlyZero) {
    // The blow is 40 more than the health: from 100 health, 140 would leave -40 if the result
    // weren't held at 0. Applying the damage also clears the pending amount.
    player().SetHealthToMinus(player().currentHealth + 40);
    player().ApplyDamage();
    EXPECT_EQ(player().currentHealth, 0);
    EXPECT_EQ(player().healthMinus, 0);
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Endgame);
}

TEST_F(PlayerBody, TheWornSkinIsPutOnAndAnEmptyNameShowsNone) {
    PrefsUtil::CurrentSkinUse = "head3";
    player().ResetPlayer();
    HeadEquip& head = *player().headEquip.front();
    ASSERT_NE(head.currentItem.get(), nullptr);
    EXPECT_EQ(head.currentItem->name(), "head3");
    EXPECT_TRUE(head.currentItem->activeSelf());
    // Kept because EquipItem empties currentItem; the old item is only switched off, not
    // destroyed, so it can still be asked.
    engine::GameObject* worn = head.currentItem.get();
    head.EquipItem("");
    EXPECT_EQ(head.currentItem.get(), nullptr);
    EXPECT_FALSE(worn->activeSelf());
    head.EquipItem("nothing-like-it");
    EXPECT_EQ(head.currentItem.get(), nullptr);
}

// Obstacles keep moving while the menu is up, and one may sweep over the runner waiting at the
// start: only a running player can be knocked out.
TEST_F(PlayerBody, ObstaclesOutsideARunLeaveThePlayerAlone) {
    Obstacle* obstacle = rt.scene().findObjectOfType<Obstacle>();
    ASSERT_NE(obstacle, nullptr);
    tick(15);  // the reset's rag-doll is put away
    // Put back on the player before each tick, since the obstacle moves on by itself.
    for (int i = 0; i < 5; ++i) {
        obstacle->transform().setPosition(player().transform().position());
        tick();
    }
    EXPECT_NE(GameManager::Instance()->gameStates, GameStates::Endgame);
    EXPECT_FALSE(player().ragdoll->activeSelf());
    EXPECT_TRUE(player().capsule->enabled());
}

// Whatever put the runner below the track (a missed floor, a mover left off), the run ends
// there rather than falling for ever.
TEST_F(PlayerBody, FallingFarBelowTheTrackEndsTheRun) {
    UIController& ui = *UIController::Instance();
    ui.OpenInGame();
    player().capsule->setEnabled(false);
    // One unit past the limit, so a single tick is enough to end the run.
    player().transform().setPosition({0.0F, PlayerManager::kFallLimitY - 1.0F, 10.0F});
    tick();
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Endgame);
    tick(60);
    EXPECT_TRUE(ui.losePanel->gameObject().activeInHierarchy());
}

}  // namespace

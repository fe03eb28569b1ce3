/*
 * Checks what the player gets to see of a battle: camera close-up, damage numbers, banner, plane
 * numbers and landing plate. The BattleStageRules tests call static functions of time, damage or
 * distance directly, while the Stage tests play the booted game through the fixture. Those fix the
 * boss's stats before opening the turn, tap, tick until the battle's own state changes, and then
 * allow a few more ticks for the display to follow. Limits written as a number times 60 are
 * seconds of game time.
 */
#include "battle/BattleStage.h"
#include "battle/BonusStage.h"
#include "battle/DollyRail.h"
#include "battle/FinalBonus.h"
#include "engine/anim/Animator.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/RailCamera.h"
#include "engine/ui/TextLabel3D.h"
#include "screens/ShowBanner.h"

#include "BattleFixture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using Stage = BattleFixture;

TEST(BattleStageRules, ABlowIsFeltByItsShareOfTheBar) {
    struct Case {
        int damage;
        float full;
        float strength;
    };
    // The strength is three times the blow's share of the bar, held between 0.3 and 1: 20 of 100
    // gives 0.6 and 34 already gives 1. No damage is felt as 0, not as the 0.3 floor, and a bar
    // with no length counts as a full blow.
    const Case cases[] = {{0, 100.0F, 0.0F},  {1, 100.0F, 0.3F},   {20, 100.0F, 0.6F},
                          {34, 100.0F, 1.0F}, {500, 100.0F, 1.0F}, {5, 0.0F, 1.0F}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(BattleStage::BlowStrength(c.damage, c.full), c.strength) << c.damage << "/" << c.full;
}

TEST(BattleStageRules, TheDamageNumberRisesAndFadesInItsTime) {
    EXPECT_EQ(BattleStage::DamageFloat(-0.1F, 1.0F, 1.0F), std::make_pair(0.0F, 0.0F));
    EXPECT_EQ(BattleStage::DamageFloat(0.0F, 1.0F, 1.0F), std::make_pair(0.0F, 1.0F));
    // At three quarters of its time the number has risen 1 - 0.25² of the height, 1.875 of 2,
    // slowing as it climbs, and half its alpha is left. Before its start and at its end both
    // values are 0, so a finished number is hidden and back at its base.
    const auto [rise, alpha] = BattleStage::DamageFloat(0.75F, 1.0F, 2.0F);
    EXPECT_NEAR(rise, 2.0F * (1.0F - 0.0625F), 1e-5F);
    EXPECT_NEAR(alpha, 0.5F, 1e-5F);
    EXPECT_EQ(BattleStage::DamageFloat(1.0F, 1.0F, 1.0F), std::make_pair(0.0F, 0.0F));
}

TEST(BattleStageRules, TheBannerSweepsInHoldsAndSweepsOut) {
    // 1 is off on the side it enters from, 0 is its place and -1 is off on the other side, so it
    // leaves onwards and does not turn back.
    EXPECT_FLOAT_EQ(ShowBanner::SlideAt(0.0F, 2.0F), 1.0F);
    EXPECT_LT(ShowBanner::SlideAt(ShowBanner::kPopSeconds * 0.8F, 2.0F), 0.0F);  // past its place, coming back
    EXPECT_FLOAT_EQ(ShowBanner::SlideAt(1.0F, 2.0F), 0.0F);
    EXPECT_LT(ShowBanner::SlideAt(1.95F, 2.0F), -0.3F);
    EXPECT_FLOAT_EQ(ShowBanner::SlideAt(2.0F, 2.0F), -1.0F);
}

TEST(BattleStageRules, OnlyTheFewPlanesAheadAreNumberedWhole) {
    EXPECT_FLOAT_EQ(BonusStage::LabelAlpha(-1, 2, 2), 0.0F);
    EXPECT_FLOAT_EQ(BonusStage::LabelAlpha(0, 2, 2), 1.0F);
    EXPECT_FLOAT_EQ(BonusStage::LabelAlpha(1, 2, 2), 1.0F);
    // After the two whole numbers the fade is split in three, so the two fading planes get 2/3 and
    // 1/3 and the next one is gone. A negative distance, a plane already passed, shows nothing.
    EXPECT_NEAR(BonusStage::LabelAlpha(2, 2, 2), 2.0F / 3.0F, 1e-6F);
    EXPECT_NEAR(BonusStage::LabelAlpha(3, 2, 2), 1.0F / 3.0F, 1e-6F);
    EXPECT_FLOAT_EQ(BonusStage::LabelAlpha(4, 2, 2), 0.0F);
    EXPECT_FLOAT_EQ(BonusStage::LabelAlpha(40, 2, 2), 0.0F);
}

// The player's slap: the camera closes in from the side while it is swung, and the blow floats
// its damage over the boss.
TEST_F(Stage, ASlapIsSeenCloseAndItsDamageFloatsOverTheBoss) {
    bossStats(5, 500);
    openFirstTurn();
    const auto* layout = battle->dollyCamera->gameObject().getComponent<DollyRail>();
    ASSERT_NE(layout, nullptr);
    EXPECT_FLOAT_EQ(layout->closeUp, 0.0F);
    // The row's numbers wait for the flight.
    ASSERT_FALSE(battle->listPlane.empty());
    for (const auto& plane : battle->listPlane) EXPECT_FLOAT_EQ(plane->text->color.a, 0.0F);
    slap(0.0F);
    // The tap only stores the damage; the boss's health falls later, when the swing lands. Waiting
    // for that drop finds the moment the number appears.
    ASSERT_TRUE(tickUntil([&] { return boss().healthCurrent < 500; }, 3 * 60));
    tick(3);
    EXPECT_GT(layout->closeUp, 0.9F);
    const engine::TextLabel3D* label = battle->gameObject().getComponent<BattleStage>()->bossDamage.get();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, fmt::format("-{}", battle->playerDamagePoint));
    EXPECT_GT(label->color.a, 0.9F);
    EXPECT_GT(label->transform().position().y, boss().transform().position().y + 1.5F);
    // A second and a half later the number has to be fully faded.
    tick(90);
    EXPECT_FLOAT_EQ(label->color.a, 0.0F);
}

// The boss's turn is announced, and the boss draws its arm back until it swings.
TEST_F(Stage, TheBossesTurnIsAnnouncedAndWoundUp) {
    bossStats(5, 500);
    openFirstTurn();
    // The boss has to survive this slap for its turn to come, hence the 500 health and an angle in
    // the weakest band, which deals half the maximum.
    slap(80.0F);
    ASSERT_TRUE(tickUntil([&] { return !battle->isMyTurn; }, 3 * 60));
    tick(2);
    EXPECT_EQ(ShowBanner::Instance()->text(), "BOSS'S TURN!");
    tick(50);
    const engine::Animator& animator = *boss().animator;
    // The swing may already have begun by this tick, and then the wind-up is being let go, so it
    // is measured only while the boss still waits.
    if (!animator.currentState().starts_with("Attack")) {
        EXPECT_GT(animator.getFloat("WindUp"), 0.7F);
    }
    ASSERT_TRUE(tickUntil([&] { return animator.currentState().starts_with("Attack"); }, 2 * 60));
    tick(10);
    // The drawn-back arm has to be released soon after the swing starts, or it would still show in
    // the blow.
    EXPECT_LT(animator.getFloat("WindUp"), 0.1F);
}

// The knocked-out boss lands: the plane it came down on is lit under the multiplier paid, and the
// winner's moment has its banner.
TEST_F(Stage, TheLandingIsLitAndTheWinnerCheered) {
    // With 1 health the first slap knocks the boss out: isEnd marks the knockout and isFinish the
    // end of the flight.
    bossStats(5, 1);
    openFirstTurn();
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 3 * 60));
    tick(2);
    // The numbers hidden during the turns are all whole once the boss is launched.
    for (const auto& plane : battle->listPlane) EXPECT_FLOAT_EQ(plane->text->color.a, 1.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isFinish; }, 12 * 60));
    tick(2);
    const BattleStage& stage = *battle->gameObject().getComponent<BattleStage>();
    ASSERT_TRUE(stage.landingPlate->activeSelf());
    // The multiplier shown is that of the aimed plane, powerPos, which need not be the one the
    // boss touched. With the 11 planes of a new game a centre hit aims at the last one, so the
    // label reads "x2.1".
    const PlaneScore* aimed = battle->listPlane[static_cast<std::size_t>(battle->powerPos)].get();
    EXPECT_EQ(stage.landingLabel->text, fmt::format("x{}", aimed->text->text));
    EXPECT_TRUE(stage.landingLabel->gameObject().activeSelf());
    ASSERT_TRUE(tickUntil([&] { return ShowBanner::Instance()->text() == "VICTORY!"; }, 4 * 60));
    EXPECT_TRUE(stage.victoryConfetti->isPlaying());
    // The banner and confetti come before the prize screen, which must not cover them yet.
    EXPECT_FALSE(prizeShown());
}

}  // namespace

#include "BattleFixture.h"
#include "engine/audio/NullSoundDevice.h"

#include "battle/BattleRules.h"
#include "core/GameManager.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLabel3D.h"
#include "player/PlayerAnimationHandle.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"

#include <gtest/gtest.h>

namespace {

constexpr glm::vec4 kGreen{0.0F, 1.0F, 0.0F, 1.0F};

using Battle = BattleFixture;

TEST_F(Battle, ThePlayerCrossingTheDetectorStartsTheBattle) {
    ui().OpenInGame();
    engine::GameObject* detector = battle->transform().find("DetectorBatlle") != nullptr
                                       ? &battle->transform().find("DetectorBatlle")->gameObject()
                                       : nullptr;
    ASSERT_NE(detector, nullptr);
    player().transform().setPosition(detector->transform().position() - glm::vec3(0.0F, 1.5F, 0.0F));
    tick(2);
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Battle);
    EXPECT_TRUE(ui().battlePanel->activeInHierarchy());
    EXPECT_EQ(player().batlleEnd.get(), battle);
}

TEST_F(Battle, RollsTheBossOnlyWhenNoStatsAreStored) {
    struct Case {
        int level, enemyAttack, enemyHealth, storedDamage;
        int damage, health;
    };
    const int baseHealth = PlayerStats::Instance()->levelHealth.value;
    const Case cases[] = {
        {10, 0, 0, -1, baseHealth, 250}, {11, 0, 0, -1, 110, 220}, {11, 2, 3, -1, 130, 295}, {11, 2, 3, 77, 77, 500}};
    for (const Case& c : cases) {
        GameRes::Level = c.level;
        PrefsUtil::EnemyLevelAttack = c.enemyAttack;
        PrefsUtil::EnemyLevelHealth = c.enemyHealth;
        bossStats(c.storedDamage, 500);
        rebuildLevel();
        startBattle();
        EXPECT_EQ(static_cast<int>(PrefsUtil::maxCurrentDamageEnemy), c.damage) << c.level;
        EXPECT_EQ(static_cast<int>(PrefsUtil::maxCurrentHealthEnemy), c.health) << c.level;
        EXPECT_EQ(boss().healthCurrent, c.health) << c.level;
    }
}

TEST_F(Battle, BuildsThePlanesWithTheirMultipliersAndTheWall) {
    PlayerStats::Instance()->levelGoldBonus.value = 20;
    bossStats(10, 500);
    openFirstTurn();
    ASSERT_EQ(battle->listPlane.size(), 20U);
    for (int j = 1; j <= 20; ++j) {
        const PlaneScore& plane = *battle->listPlane[static_cast<std::size_t>(j - 1)];
        EXPECT_EQ(plane.text->text, BattleRules::PlaneLabel(j, 20));
        EXPECT_EQ(plane.transform().localPosition(), glm::vec3(0.0F, 0.0F, 10.0F + 10.0F * static_cast<float>(j)));
        EXPECT_EQ(plane.batlleEndGame.get(), battle);
    }
    EXPECT_EQ(battle->listPlane.front()->text->text, "2.2");
    EXPECT_EQ(battle->listPlane.back()->text->text, "6");
    EXPECT_EQ(battle->listPlane[9]->meshRenderer->material->color, BattleRules::RampColor(battle->color1, battle->color2, 10));
    const engine::Transform* wall = battle->transform().find("VisibleWall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->localPosition().z, 215.0F);
}

TEST_F(Battle, TapsOutsideThePlayersAimingTurnDoNothing) {
    bossStats(5, 1000);
    startBattle();
    const int health = player().currentHealth;
    slap(0.0F);  // during the approach
    EXPECT_EQ(boss().healthMinus, 0);
    tick(kTurnOpensTicks);
    ASSERT_TRUE(battle->canClick);
    slap(45.0F);
    const int dealt = battle->playerDamagePoint;
    EXPECT_EQ(dealt, BattleRules::SlapDamage(battle->maxPlayerDamage, 45.0F));
    EXPECT_EQ(boss().healthMinus, dealt);
    EXPECT_TRUE(battle->powerBar->isStop);
    EXPECT_EQ(battle->powerBar->textMaxDamage->text, std::to_string(dealt));
    slap(0.0F);  // a second tap in the same turn
    EXPECT_FLOAT_EQ(battle->hitPoint, 45.0F);
    EXPECT_EQ(battle->playerDamagePoint, dealt);

    ASSERT_TRUE(tickUntil([&] { return boss().healthCurrent < 1000; }, 120));
    EXPECT_EQ(boss().healthCurrent, 1000 - dealt);
    ASSERT_TRUE(tickUntil([&] { return !battle->isMyTurn; }, 90));
    EXPECT_FALSE(battle->powerBar->gameObject().activeSelf());
    slap(0.0F);  // during the boss's turn
    EXPECT_EQ(boss().healthMinus, 0);

    // The boss strikes by itself, then the turn comes back with the arrow running again.
    ASSERT_TRUE(tickUntil([&] { return battle->isMyTurn; }, 300));
    EXPECT_TRUE(battle->canClick);
    EXPECT_FALSE(battle->powerBar->isStop);
    EXPECT_LT(player().currentHealth, health);
    EXPECT_EQ(ui().hpPlayerText->text, std::to_string(player().currentHealth));
}

TEST_F(Battle, AKillingBlowIsSoftenedOnceAfterMoreThanTwoLossesInARow) {
    const std::pair<int, bool> cases[] = {{2, false}, {3, true}};
    for (auto [losses, softened] : cases) {
        PrefsUtil::CountLose = losses;
        bossStats(100000, 100000);
        player().ResetPlayer();
        rebuildLevel();
        openFirstTurn();
        const int health = player().currentHealth;
        slap(0.0F);
        int blow = 0;
        ASSERT_TRUE(tickUntil([&] { return (blow = player().healthMinus) > 0; }, 600)) << losses;
        if (softened) {
            EXPECT_GE(blow, static_cast<int>(static_cast<float>(health) / 1.5F)) << losses;
            EXPECT_LT(blow, health) << losses;
            EXPECT_FALSE(battle->lastHit);
        } else {
            EXPECT_GE(blow, health) << losses;
        }
        tick(60);
        EXPECT_EQ(player().currentHealth > 0, softened) << losses;
    }
}

TEST_F(Battle, AWonBattleLandsTheBossOnAPlaneAndPaysTheAimedMultiplier) {
    bossStats(5, 1);
    const int level = GameRes::Level;
    openFirstTurn();
    ASSERT_EQ(battle->listPlane.size(), 11U);  // the gold bonus of a new game
    slap(45.7F);
    ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 120));
    EXPECT_EQ(battle->powerPos, 5);
    EXPECT_EQ(static_cast<int>(GameRes::Level), level + 1);
    EXPECT_EQ(static_cast<int>(PrefsUtil::maxCurrentDamageEnemy), -1);
    EXPECT_TRUE(battle->fx->activeSelf());
    EXPECT_FALSE(battle->mesh->activeSelf());

    // A real landing comes before the fallback could end the flight.
    const PlaneScore& aimed = *battle->listPlane[static_cast<std::size_t>(battle->powerPos)];
    const glm::vec3 launch = BattleRules::LaunchVelocity(boss().transform().position(), aimed.transform().position(), 9.81F);
    const int fallbackTicks = static_cast<int>((2.0F * launch.y / 9.81F + BatlleEndGame::kLandingGraceSeconds) * 60.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isFinish; }, fallbackTicks - 30));
    int green = 0;
    for (const auto& plane : battle->listPlane) green += plane->meshRenderer->material->color == kGreen ? 1 : 0;
    EXPECT_EQ(green, 1);

    ASSERT_TRUE(tickUntil([&] { return prizeShown(); }, 6 * 60 + 5));
    EXPECT_DOUBLE_EQ(ui().prizePanel->bonusWin, 1.6);
    EXPECT_EQ(static_cast<int>(PrefsUtil::CountLose), 0);
    EXPECT_EQ(player().playerAnimation->animator->currentState(), "Victory");
}

TEST_F(Battle, ALostBattleKeepsTheBossAndPaysNoMultiplier) {
    bossStats(100000, 1000);
    PrefsUtil::CountLose = 1;
    const int level = GameRes::Level;
    openFirstTurn();
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 600));
    EXPECT_EQ(player().currentHealth, 0);
    tick(6 * 60 + 5);
    ASSERT_TRUE(prizeShown());
    EXPECT_EQ(ui().prizePanel->bonusWin, 0.0);
    EXPECT_EQ(static_cast<int>(PrefsUtil::CountLose), 2);
    EXPECT_EQ(static_cast<int>(GameRes::Level), level);
    EXPECT_EQ(static_cast<int>(PrefsUtil::maxCurrentDamageEnemy), 100000);
    EXPECT_EQ(boss().animator->currentState(), "Victory");
    slap(0.0F);  // the decided battle takes no more taps
    EXPECT_EQ(boss().healthMinus, 0);
}

TEST_F(Battle, TheFirstPlaneTouchedTurnsGreenButTheAimedOnePays) {
    bossStats(5, 1);
    openFirstTurn();
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 120));
    PlaneScore& first = *battle->listPlane.front();
    first.OnTriggerEnter(*player().gameObject().getComponent<engine::Collider>());  // not the boss
    EXPECT_FALSE(battle->isFinish);
    first.OnTriggerEnter(*boss().ragdoll->getComponent<engine::Collider>());
    EXPECT_TRUE(battle->isFinish);
    battle->listPlane.back()->Touch();  // a later touch changes nothing
    EXPECT_EQ(first.meshRenderer->material->color, kGreen);
    EXPECT_NE(battle->listPlane.back()->meshRenderer->material->color, kGreen);
    ASSERT_TRUE(tickUntil([&] { return prizeShown(); }, 6 * 60 + 5));
    EXPECT_DOUBLE_EQ(ui().prizePanel->bonusWin, 2.1);
}

// The knocked-out boss tumbles as it climbs over the near planes; only its coming down ends the
// flight, and then on the aimed plane or a neighbour (the per-body lift of the launch spreads the
// landings). Each case, a boss size with a tap and a seed, once ended on the first plane at launch.
TEST_F(Battle, TheLaunchedBossEndsItsFlightOnlyByComingDownNearTheAimedPlane) {
    struct Case {
        float size;
        float angle;
        int seed;
    };
    const Case cases[] = {{1.0F, 72.0F, 12}, {1.45F, 88.0F, 34}, {1.45F, 75.0F, 39},
                          {2.0F, 52.0F, 49}, {2.0F, 80.0F, 53},  {2.0F, 0.0F, 41}};
    const int level = GameRes::Level;
    for (const Case& c : cases) {
        rt.random().seed(c.seed);
        GameRes::Level = level;
        bossStats(5, 1);
        rebuildLevel();
        player().transform().setLocalScale(glm::vec3(c.size));
        openFirstTurn();
        slap(c.angle);
        ASSERT_TRUE(tickUntil([&] { return battle->isEnd; }, 120)) << c.angle;
        const engine::Rigidbody& body = *boss().ragdoll->getComponent<engine::Rigidbody>();
        float climb = 0.0F;
        ASSERT_TRUE(tickUntil(
            [&] {
                if (battle->isFinish) return true;
                climb = body.velocity().y;
                return false;
            },
            20 * 60))
            << c.angle;
        EXPECT_LT(climb, 0.0F) << c.size << " " << c.angle;
        int touched = -1;
        for (std::size_t i = 0; i < battle->listPlane.size(); ++i) {
            if (battle->listPlane[i]->meshRenderer->material->color == kGreen) touched = static_cast<int>(i);
        }
        EXPECT_LE(std::abs(touched - battle->powerPos), 1) << c.size << " " << c.angle;
    }
}

TEST_F(Battle, ADiscardedArenaNeverHearsTheSlapButton) {
    bossStats(5, 1000);
    openFirstTurn();
    const engine::Handle<BatlleEndGame> old(battle);
    const std::size_t listeners = ui().slapBtn->listenerCount();
    rebuildLevel();
    EXPECT_FALSE(old);
    EXPECT_EQ(ui().slapBtn->listenerCount(), listeners - 1);
    slap(0.0F);
    EXPECT_EQ(boss().healthMinus, 0);
}

// A launch that reaches no plane deliberately still ends, so the game never waits for a landing
// that will not come: the aimed plane counts as touched when the flight has run over its time
// (the boss rests beside the planes) or the boss falls below them.
TEST_F(Battle, ALaunchThatTouchesNoPlaneStillEndsOnTheAimedPlane) {
    const bool dropThroughTheFloor[] = {false, true};
    for (bool drop : dropThroughTheFloor) {
        bossStats(5, 1);
        rebuildLevel();
        openFirstTurn();
        for (const auto& plane : battle->listPlane) {
            plane->gameObject().getComponent<engine::Collider>()->setEnabled(false);
            if (drop) plane->transform().find("Ground")->gameObject().getComponent<engine::Collider>()->setEnabled(false);
        }
        slap(0.0F);
        ASSERT_TRUE(tickUntil([&] { return battle->isFinish; }, 20 * 60)) << drop;
        const PlaneScore& aimed = *battle->listPlane[static_cast<std::size_t>(battle->powerPos)];
        EXPECT_EQ(battle->powerPos, static_cast<int>(battle->listPlane.size()) - 1);
        EXPECT_EQ(aimed.meshRenderer->material->color, kGreen) << drop;
        ASSERT_TRUE(tickUntil([&] { return prizeShown(); }, 6 * 60 + 5)) << drop;
        EXPECT_DOUBLE_EQ(ui().prizePanel->bonusWin, BattleRules::ParseMultiplier(aimed.text->text)) << drop;
        ui().prizePanel->gameObject().setActive(false);
    }
}

// What the battle sounds like, in order: the bell opens it, the slaps land, the crowd cheers the
// knockout at once (deliberately one cheer more than the end sequence's: the boss's flight would
// otherwise pass in silence) with the blow's impact under it, the landing's ding and pop, then the
// final bell, the tune with the bell and the cheer again, and the winner's sting and confetti.
TEST_F(Battle, AWonBattleRingsSlapsAndCheers) {
    bossStats(5, 1);
    auto* device = dynamic_cast<engine::NullSoundDevice*>(&rt.sound());
    ASSERT_NE(device, nullptr);
    device->clearRequests();
    openFirstTurn();
    slap(0.0F);
    ASSERT_TRUE(tickUntil([&] { return prizeShown(); }, 20 * 60));
    // A blow at the centre swings Attack3 or Attack4, whose slaps are the strong ones.
    std::vector<std::string> sequence;
    for (const auto& r : device->requests()) {
        if (r.kind != engine::SoundRequest::Kind::PlayEffect && r.kind != engine::SoundRequest::Kind::PlayMusic) continue;
        sequence.push_back(r.clip == "SlapSound3" || r.clip == "SlapSound4" ? "strong slap" : r.clip);
    }
    // The tune starts at once; one-shots a moment after their request.
    const std::vector<std::string> expected{"BeforeFightBell", "strong slap", "CrowdCheer",      "SlapImpact",
                                            "PlaneDing",       "Confetti",    "FinishFightBell", "winning",
                                            "BeforeFightBell", "CrowdCheer",  "VictorySting",    "Confetti"};
    EXPECT_EQ(sequence, expected);
}

}  // namespace

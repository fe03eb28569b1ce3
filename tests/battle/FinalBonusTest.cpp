/*
 * Checks the end-of-level bonus in two layers. The FinalBonusRules tests call the static rules
 * directly with fixed numbers: coins, stop angle to plane, score and flight, and the colour ramp.
 * The FinalBonusLevel tests boot the game at level 4, have the level built with a bonus platform,
 * and drive it by ticks through run-up, aim, jump, landing and payout. Their tick counts assume
 * about 60 ticks a second and leave a small margin around each timed step, so a change to a
 * duration in the bonus means changing them too.
 */
#include "battle/FinalBonus.h"
#include "battle/PowerBar.h"
#include "battle/SlapButton.h"
#include "content/BonusPlatformPrefab.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextLabel3D.h"
#include "level/LevelController.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "support/GameFixture.h"

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace {

// The expected coins fit goldBonus * (20 * level + plane + 1) / 10, multiplied before dividing.
// For 13, level 1, plane 0 that is 13 * 21 = 273, cut to 27; dividing 21 by 10 first would give
// 26.
TEST(FinalBonusRules, PlaneCoinsTruncateInIntegers) {
    struct Case {
        int goldBonus, level, plane, coins;
    };
    const Case cases[] = {{10, 4, 0, 81}, {10, 4, 49, 130}, {13, 1, 0, 27}, {11, 1, 5, 28}};
    for (const Case& c : cases) EXPECT_EQ(FinalBonus::PlaneCoins(c.goldBonus, c.level, c.plane), c.coins) << c.plane;
}

// In these cases the score is 100 less the size of the angle, rounded up to an even number, and
// equals 2 * (plane + 1). An angle of -41.5 leaves 58.5, so score 60 and plane 29. The sign of the
// angle does not matter. Height is the plane index but at least 20, and the long 4 s flight
// appears for planes 40 and 49, not for 29 and below.
TEST(FinalBonusRules, StopAngleGivesPlaneScoreAndFlight) {
    struct Case {
        float angle;
        int plane, score;
        float height, seconds;
    };
    const Case cases[] = {
        {0.0F, 49, 100, 49.0F, 4.0F},
        {89.9F, 5, 12, 20.0F, 2.0F},
        {-41.5F, 29, 60, 29.0F, 2.0F},
        {-19.0F, 40, 82, 40.0F, 4.0F},
        {-58.0F, 20, 42, 20.0F, 2.0F},
        {70.0F, 14, 30, 20.0F, 2.0F},
        // Overshoots past the turn angle, and angles no gauge reaches, are deliberately held on the
        // row: the jump always has a plane to land on.
        {98.0F, 0, 2, 20.0F, 2.0F},
        {-99.9F, 0, 2, 20.0F, 2.0F},
        {150.0F, 0, 2, 20.0F, 2.0F},
        {-1e30F, 0, 2, 20.0F, 2.0F},
    };
    for (const Case& c : cases) {
        const int plane = FinalBonus::PlaneIndex(c.angle);
        EXPECT_EQ(plane, c.plane) << c.angle;
        EXPECT_EQ(FinalBonus::ScoreFor(plane), c.score) << c.angle;
        EXPECT_EQ(FinalBonus::FlightFor(plane).height, c.height) << c.angle;
        EXPECT_EQ(FinalBonus::FlightFor(plane).seconds, c.seconds) << c.angle;
    }
}

// The blend moves by 1/25 an entry: entry 10 is 10/25 = 0.4 of the way and entry 24 is 0.96. From
// 25 on the comparison is exact, so the ramp has to yield the second colour itself there and not a
// rounded blend.
TEST(FinalBonusRules, ColourRampReachesTheSecondColourAtTwentyFive) {
    const glm::vec4 from{0.0F, 0.0F, 0.0F, 1.0F};
    const glm::vec4 to{1.0F, 0.5F, 0.25F, 1.0F};
    const auto ramp = FinalBonus::ColorRamp(from, to);
    ASSERT_EQ(ramp.size(), 99U);
    EXPECT_EQ(ramp[0], from);
    EXPECT_NEAR(ramp[10].x, 0.4F, 1e-5F);
    EXPECT_LT(ramp[24].x, 1.0F);
    for (std::size_t k = 25; k < ramp.size(); ++k) EXPECT_EQ(ramp[k], to) << k;
}

class FinalBonusLevel : public GameFixture {
protected:
    void SetUp() override {
        GameRes::Level = 4;
        // A known start value, so that the -2 read after the landing shows that the bonus wrote
        // it.
        PrefsUtil::memBonus = -1;
        boot();
        LevelController& level = *LevelController::Instance();
        // The platform has to be in place before OpenMenuUI(true) builds the level; the search for
        // FinalBonus below relies on that build.
        level.finalBonus = BonusPlatformPrefab::make();
        ui().OpenMenuUI(true);
        tick(2);
        bonus = rt.scene().findObjectOfType<FinalBonus>();
        ASSERT_NE(bonus, nullptr);
    }
    UIController& ui() { return *UIController::Instance(); }
    PlayerManager& player() { return *PlayerManager::Instance(); }
    engine::Animator& animator() { return *player().playerAnimation->animator; }
    int goldBonus() { return PlayerStats::Instance()->levelGoldBonus.value; }

    // Puts the player inside the run-up detector, as running onto the platform would.
    void enterPlatform() {
        ui().OpenInGame();
        player().transform().setPosition(bonus->transform().transformPoint({0.0F, 0.0F, 3.0F}));
        // Stops at the first tick in Battle, so the callers' tick counts start close to the
        // run-up's beginning. After five ticks it gives up without failing; the callers' own
        // checks then show it.
        for (int i = 0; i < 5 && GameManager::Instance()->gameStates != GameStates::Battle; ++i) tick();
    }

    // Belongs to the scene, not to the fixture: it is no longer valid once the level is rebuilt.
    FinalBonus* bonus = nullptr;
};

TEST_F(FinalBonusLevel, TheRowOfPlanesShowsItsCoinsInItsColours) {
    ASSERT_EQ(bonus->listPlane.size(), 50U);
    EXPECT_EQ(goldBonus(), 11);
    for (int j = 0; j < 50; ++j) {
        engine::GameObject& plane = *bonus->listPlane[static_cast<std::size_t>(j)];
        const glm::vec3 local = bonus->transform().inverseTransformPoint(plane.transform().position());
        EXPECT_NEAR(local.z, 50.0F + 10.0F * static_cast<float>(j), 1e-3F);
        // The level 4 form of the coin rule, with 20 * 4 = 80: plane 0 reads 11 * 81 / 10 = 89 and
        // plane 49 reads 11 * 130 / 10 = 143.
        EXPECT_EQ(plane.getComponentInChildren<engine::TextLabel3D>()->text, std::to_string(11 * (80 + j + 1) / 10)) << j;
        EXPECT_EQ(plane.getComponentInChildren<engine::MeshRenderer>()->material->color,
                  bonus->listColor[static_cast<std::size_t>(j)]);
    }
    EXPECT_EQ(bonus->listPlane.front()->getComponentInChildren<engine::TextLabel3D>()->text, "89");
    EXPECT_FALSE(bonus->powerBar->gameObject().activeSelf());
    EXPECT_FALSE(ui().playerBarObject->activeSelf());
    EXPECT_FALSE(ui().enemyBarObject->activeSelf());
}

TEST_F(FinalBonusLevel, TheButtonReadsJumpAndShowsOnlyWhileATapWouldJump) {
    const auto slapShown = [&] { return ui().slapBtn->gameObject().activeInHierarchy(); };
    enterPlatform();
    EXPECT_FALSE(slapShown());  // the run-up
    tick(95);
    ASSERT_TRUE(slapShown());
    EXPECT_EQ(SlapButton::Caption(), "JUMP!");
    ASSERT_TRUE(ui().slapBtn->click());
    EXPECT_FALSE(slapShown());
    EXPECT_TRUE(bonus->powerBar->gameObject().activeInHierarchy());  // it shows the score of the jump
}

TEST_F(FinalBonusLevel, TheAimShowsEveryPlaneLabelBetweenTheCountersAndTheDial) {
    // On the 1920 pixels of the portrait reference canvas, from its top: the counters end 300 down,
    // the dial's rim starts 800 above the bottom.
    constexpr float kCountersEnd = 300.0F / 1920.0F;
    // Turned into a fraction from the top, about 0.583, to compare with fromTop; the counters end
    // at about 0.156.
    constexpr float kDialTop = 1.0F - 800.0F / 1920.0F;
    enterPlatform();
    tick(95);
    ASSERT_TRUE(bonus->powerBar->gameObject().activeInHierarchy());
    const engine::Transform& camera = CameraController::Follow()->transform();
    const float halfHeight = std::tan(glm::radians(CameraController::Follow()->settings.fieldOfView * 0.5F));
    for (const auto& plane : bonus->listPlane) {
        const glm::vec3 label = plane->getComponentInChildren<engine::TextLabel3D>()->transform().position();
        const glm::vec3 seen = glm::inverse(camera.rotation()) * (label - camera.position());
        // A label behind the camera would give a meaningless quotient below.
        ASSERT_GT(seen.z, 0.0F) << plane->name();
        // Gives 0 at the top edge, 0.5 on the camera's axis and 1 at the bottom edge.
        const float fromTop = 0.5F - 0.5F * seen.y / seen.z / halfHeight;
        EXPECT_GT(fromTop, kCountersEnd) << plane->getComponentInChildren<engine::TextLabel3D>()->text;
        EXPECT_LT(fromTop, kDialTop) << plane->getComponentInChildren<engine::TextLabel3D>()->text;
    }
}

TEST_F(FinalBonusLevel, RunUpAimJumpLandAndPayThePlaneReached) {
    enterPlatform();
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Battle);
    EXPECT_FALSE(bonus->powerBar->gameObject().activeSelf());
    tick(95);  // the 1.5 s run-up
    EXPECT_NEAR(glm::distance(player().transform().position(), bonus->jumpPos->transform().position()), 0.0F, 1e-3F);
    ASSERT_TRUE(bonus->powerBar->gameObject().activeInHierarchy());
    ASSERT_TRUE(ui().battlePanel->activeInHierarchy());
    tick(10);
    EXPECT_FALSE(bonus->powerBar->isStop);  // swinging while aiming

    // Set right before the click with no tick between, as the swinging gauge would move it on. An
    // angle of -19 means plane 40, score 82 and a 4 s flight.
    bonus->powerBar->currentPoint = -19.0F;
    ASSERT_TRUE(ui().slapBtn->click());
    EXPECT_TRUE(bonus->powerBar->isStop);
    EXPECT_EQ(animator().currentState(), "Jump1");
    // 15 ticks are 0.25 s, just short of the spring's delay; the 5 after them bring it to 0.33 s,
    // just past it.
    tick(15);
    EXPECT_EQ(bonus->helix->transform().localScale().y, 1.0F);  // the spring waits 0.3 s
    tick(5);
    EXPECT_EQ(bonus->helix->transform().localScale().y, 2.0F);
    EXPECT_EQ(bonus->indexPlane, 40);
    EXPECT_EQ(bonus->powerBar->textMaxDamage->text, "82");
    EXPECT_EQ(animator().currentState(), "Jump2");

    ui().slapBtn->click();  // a second tap changes nothing
    tick(110);
    EXPECT_EQ(bonus->indexPlane, 40);
    EXPECT_FALSE(animator().getBool("isOnAir"));  // the first 2 s of the 4 s flight
    EXPECT_GT(animator().getFloat("YAxis"), 10.0F);
    tick(60);
    EXPECT_TRUE(animator().getBool("isOnAir"));
    // Read before the landing, so the difference at the end holds both the level's reward and the
    // plane's coins.
    const int before = GameRes::Gold;
    tick(75);
    const glm::vec3 landing = bonus->listPlane[40]->transform().position();
    EXPECT_NEAR(glm::distance(player().transform().position(), landing), 0.0F, 1e-3F);

    tick(65);  // a second on the plane: it lights up and the bonus is over
    EXPECT_EQ(bonus->listPlane[40]->getComponentInChildren<engine::MeshRenderer>()->material->color, FinalBonus::kLandedColor);
    EXPECT_EQ(static_cast<int>(PrefsUtil::memBonus), -2);
    EXPECT_FALSE(ui().prizePanel->gameObject().activeInHierarchy());
    tick(190);
    ASSERT_TRUE(ui().prizePanel->gameObject().activeInHierarchy());
    // With a gold bonus of 11 this is 11 * 121 / 10 = 133; plane 39 would pay 132.
    const int coins = FinalBonus::PlaneCoins(goldBonus(), 4, 40);
    // Deliberately the label printed on plane 40, the plane reached, and not that of the plane
    // before it: the player is paid the number they landed on.
    EXPECT_EQ(coins, 11 * (80 + 41) / 10);
    EXPECT_EQ(bonus->listPlane[40]->getComponentInChildren<engine::TextLabel3D>()->text, std::to_string(coins));
    EXPECT_EQ(ui().prizePanel->bonusCoin, coins);
    EXPECT_EQ(GameRes::Gold - before, UIController::LevelReward(4, goldBonus(), true) + coins);
}

TEST_F(FinalBonusLevel, ADiscardedPlatformNeverHearsTheSlapButton) {
    // Taken with one platform alive. If the old platform stayed subscribed after the rebuild, the
    // count would end higher.
    const std::size_t listeners = ui().slapBtn->listenerCount();
    // The handle turns false when its object is destroyed, which the raw pointer in the fixture
    // cannot show.
    const engine::Handle<FinalBonus> old(bonus);
    ui().OpenMenuUI(true);  // the level is built again
    tick(2);
    EXPECT_FALSE(old);
    ASSERT_NE(rt.scene().findObjectOfType<FinalBonus>(), nullptr);
    EXPECT_EQ(ui().slapBtn->listenerCount(), listeners);
}

}  // namespace

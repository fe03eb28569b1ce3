#include "battle/DetectorBatlle.h"
#include "core/CameraController.h"
#include "core/GameManager.h"
#include "core/Rotate.h"
#include "core/UIController.h"
#include "engine/scene/FollowCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/PrefsUtil.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

class GameFlow : public GameFixture {
protected:
    UIController& ui() { return *UIController::Instance(); }
    GameManager& game() { return *GameManager::Instance(); }

    bool shown(engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }
    template <class T>
    bool shown(const engine::Handle<T>& h) {
        return h.get() != nullptr && h->gameObject().activeInHierarchy();
    }
    bool shown(const engine::Handle<engine::GameObject>& h) { return shown(h.get()); }

    // Presses and releases the pointer on a button's centre, as a finger would.
    void tap(engine::Button& button) {
        const engine::ScreenRect r = rt.canvas().screenRect(*button.gameObject().getComponent<engine::UiRect>());
        const glm::vec2 centre = r.center();
        rt.input().press(centre);
        tick();
        rt.input().release(centre);
        tick();
    }

    // The first piece of the level as built; a rebuild replaces it.
    engine::GameObject* track() {
        engine::Transform& level = LevelController::Instance()->transform();
        for (int i = 0; i < level.childCount(); ++i) {
            if (!level.child(i).gameObject().isDestroyPending()) return &level.child(i).gameObject();
        }
        return nullptr;
    }
};

TEST_F(GameFlow, OpensOnTheMenuShowingTheStoredLevelWithoutWritingAnything) {
    GameRes::Level = 7;
    const auto keysBefore = store().keys();
    boot();
    EXPECT_EQ(game().gameStates, GameStates::Menu);
    EXPECT_TRUE(shown(ui().menuPanel));
    for (auto* hidden : {ui().ingamePanel.get(), ui().battlePanel.get()}) EXPECT_FALSE(shown(hidden));
    EXPECT_FALSE(shown(ui().prizePanel));
    EXPECT_FALSE(shown(ui().losePanel));
    ASSERT_FALSE(ui().levelDisplay.empty());
    for (auto& label : ui().levelDisplay) EXPECT_EQ(label->text, "Level 7");
    EXPECT_EQ(ui().coinDisplay->text, "0");
    EXPECT_EQ(ui().keyDisplay->text, "0");
    const engine::Transform* outOf = ui().keyDisplay->gameObject().parent()->transform().find("OutOf");
    ASSERT_NE(outOf, nullptr);
    EXPECT_EQ(outOf->gameObject().getComponent<engine::Text>()->text, "/3");
    // Only the service layer writes at start (the ad facade's quotas and the configuration it
    // persists on switching region, the launch counts, the push token, what the device services found); nothing
    // the spine reads is written.
    const std::set<std::string> service = {"mem_countryCode",          "mem_languageCode", "key_ads_identify",
                                           "count_open_show_ads_open", "get_gcm_id",       "mem_gl_count_play"};
    std::vector<std::string> written;
    for (const std::string& key : store().keys()) {
        if (key.rfind("mem_ads_", 0) != 0 && key.rfind("cf_", 0) != 0 && !service.contains(key)) written.push_back(key);
    }
    EXPECT_EQ(written, keysBefore);
    EXPECT_GE(LevelController::Instance()->mapLength, 20);
}

TEST_F(GameFlow, TheStartTapEntersTheRunAndReportsTheLevel) {
    boot();
    LogCapture log;
    tap(*ui().clickToStartBtn);
    EXPECT_EQ(game().gameStates, GameStates::Ingame);
    EXPECT_TRUE(shown(ui().ingamePanel));
    EXPECT_FALSE(shown(ui().menuPanel));
    EXPECT_GT(GameRes::timeStartGame, 0);
    EXPECT_TRUE(log.contains(R"("passLevelStatus":Play,"where":"Normal")"));

    PrefsUtil::memBonus = -1;
    LogCapture bonus;
    ui().OpenInGame();
    EXPECT_TRUE(bonus.contains(R"("where":"Bonus")"));
}

TEST_F(GameFlow, EndScreensComputeTheRewardAndLogTheMode) {
    PrefsUtil::LevelGoldBonus = 15;  // gold-bonus value 25
    GameRes::Level = 4;
    boot();
    struct Case {
        bool win;
        double multiplier;
        int bonusCoin;
        int reward;
        int paid;
        const char* where;
    };
    const Case cases[] = {
        {true, 0.0, 0, 180, 180, R"("passLevelStatus":Win,"where":"Boxing")"},
        {true, 0.0, 40, 180, 220, R"("passLevelStatus":Win,"where":"Bonus")"},  // the bonus coins are paid too
        {true, 2.0, 0, 180, 360, R"("passLevelStatus":Win,"where":"Boxing")"},
        {false, 0.0, 0, 108, 108, R"("passLevelStatus":Lose,"where":"Boxing")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const int before = GameRes::Gold;
        LogCapture log;
        ui().OpenEndGamePrizePanel(c.win, c.multiplier, c.bonusCoin);
        EXPECT_TRUE(shown(ui().prizePanel));
        EXPECT_EQ(ui().prizePanel->totalReward, c.reward);
        EXPECT_EQ(GameRes::Gold - before, c.paid);
        EXPECT_TRUE(log.contains(c.where));
        EXPECT_FALSE(ui().keyDisplay->gameObject().parent()->activeInHierarchy());
        ui().OpenMenuUI(false);
        EXPECT_TRUE(ui().keyDisplay->gameObject().parent()->activeInHierarchy());
    }
}

TEST_F(GameFlow, DeathOnTheTrackOpensTheLoseScreen) {
    boot();
    ui().OpenInGame();
    LogCapture log;
    ui().OpenUIFailLevel();
    EXPECT_TRUE(shown(ui().losePanel));
    EXPECT_EQ(GameRes::timeStartGame, 0);  // the final record ends the timing
    EXPECT_TRUE(log.contains(R"("passLevelStatus":Lose,"where":"OnRoad")"));
}

TEST_F(GameFlow, LeavingAnEndScreenGoesThroughGiftThenChestThenMenu) {
    boot();
    PrefsUtil::CurrentKey = 3;
    PlayerStats::Instance()->UpdateDisplay();
    EXPECT_EQ(ui().keyDisplay->text, "3");
    PlayerStats::Instance()->currentSurpriseGift = 1;
    ui().OpenEndGamePrizePanel(true, 0.0, 0);
    engine::GameObject* oldTrack = track();

    // Every way out of the prize screen leads through the check; the first one is its continue.
    // The way out of the prize screen is its skip control, offered after two seconds.
    tick(125);
    tap(*ui().prizePanel->skipBtn->getComponent<engine::Button>());
    EXPECT_TRUE(shown(ui().surpriseGift));
    EXPECT_EQ(PlayerStats::Instance()->currentSurpriseGift, 0);
    EXPECT_EQ(PrefsUtil::CurrentKey, 3);

    // The gift screen is left unopened through skip, offered after two seconds.
    tick(125);
    tap(*ui().surpriseGift->skipBtn->getComponent<engine::Button>());
    EXPECT_FALSE(shown(ui().surpriseGift));
    EXPECT_TRUE(shown(ui().chestRewardPanel));
    EXPECT_EQ(PrefsUtil::CurrentKey, 0);    // cleared before the chest is opened
    EXPECT_EQ(ui().keyDisplay->text, "0");  // and the counter says so at once

    // The chest screen is left through continue once its three keys are spent.
    tick(90);
    engine::GameObject& chests = *ui().chestRewardPanel->chestHolder;
    for (std::size_t i = 0; i < 3; ++i) tap(*chests.child(i).getComponent<engine::Button>());
    tap(*ui().chestRewardPanel->continueButton->getComponent<engine::Button>());
    EXPECT_FALSE(shown(ui().chestRewardPanel));
    EXPECT_TRUE(shown(ui().menuPanel));
    EXPECT_FALSE(shown(ui().prizePanel));
    EXPECT_NE(track(), oldTrack);  // the map was rebuilt
}

TEST_F(GameFlow, TwoKeysGoStraightBackToARebuiltMenu) {
    boot();
    PrefsUtil::CurrentKey = 2;
    ui().OpenUIFailLevel();
    engine::GameObject* oldTrack = track();
    engine::Handle<engine::GameObject> oldHandle(oldTrack);
    tap(*ui().losePanel->gameObject().getComponentInChildren<engine::Button>());
    EXPECT_TRUE(shown(ui().menuPanel));
    EXPECT_FALSE(shown(ui().losePanel));
    EXPECT_FALSE(shown(ui().chestRewardPanel));
    EXPECT_EQ(PrefsUtil::CurrentKey, 2);
    EXPECT_FALSE(oldHandle);
}

TEST_F(GameFlow, MenuOpensRebuildOnlyWhenAsked) {
    boot();
    engine::Handle<engine::GameObject> first(track());
    ui().OpenMenuUI(false);
    tick();
    EXPECT_TRUE(first);
    ui().OpenMenuUI(true);
    tick();
    EXPECT_FALSE(first);
    EXPECT_NE(track(), nullptr);
}

TEST_F(GameFlow, TheTrackGaugeFollowsThePlayer) {
    boot();
    PlayerManager& player = *game().playerManager;
    tick();
    EXPECT_EQ(ui().progressBarLevel->fillAmount(), 0.0F);
    const float length = static_cast<float>(LevelController::Instance()->mapLength);
    player.transform().setPosition({0, 0, length / 2.0F});
    tick();
    EXPECT_FLOAT_EQ(ui().progressBarLevel->fillAmount(), 0.5F);
    player.transform().setPosition({0, 0, static_cast<float>(LevelController::Instance()->mapLength)});
    tick();
    EXPECT_EQ(ui().progressBarLevel->fillAmount(), 1.0F);
}

TEST_F(GameFlow, EachLevelStartsWithTheFollowCameraBehindThePlayer) {
    boot();
    engine::FollowCamera& cam = *game().cameraController->followCamera;
    // The battle takes the camera elsewhere and switches it off.
    cam.settings.offset = {3, 4, 5};
    cam.setTarget(nullptr);
    cam.gameObject().setActive(false);
    game().playerManager->transform().setPosition({1, 0, 300});
    game().ResetGame();
    EXPECT_TRUE(cam.gameObject().activeInHierarchy());
    EXPECT_EQ(cam.target(), &game().playerManager->gameObject());
    EXPECT_EQ(cam.settings.offset, glm::vec3(0, 10, -12));
    EXPECT_EQ(cam.transform().position(), glm::vec3(0, 10, -12));
}

TEST_F(GameFlow, SoundSwitchFollowsTheStoredSetting) {
    PrefsUtil::AudioSetting = 1;
    boot();
    EXPECT_FALSE(GameManager::isTurnOnSound);
}

// A level rebuilt after a battle puts its arena where the last one stood; the runner, moved back
// to the start in the same tick, must not be found inside it.
TEST_F(GameFlow, ABattleNeverStartsByItselfAfterTheLevelIsRebuilt) {
    boot();
    ui().OpenInGame();
    const DetectorBatlle* detector = rt.scene().findObjectOfType<DetectorBatlle>();
    ASSERT_NE(detector, nullptr);
    game().playerManager->transform().setPosition(detector->transform().position());
    tick(3);
    ASSERT_EQ(game().gameStates, GameStates::Battle);
    game().gameStates = GameStates::Endgame;
    ui().OpenMenuUI(true);
    tick(30);
    EXPECT_EQ(game().gameStates, GameStates::Endgame);
    EXPECT_FALSE(shown(ui().battlePanel));
}

TEST(Rotate, SpinsAboutItsOwnUpAxisInDegreesPerSecond) {
    engine::Runtime rt;
    auto& spinner = rt.scene().createObject("coin").addComponent<Rotate>();
    spinner.speed = 90.0F;
    for (int i = 0; i < 60; ++i) rt.tick();
    EXPECT_NEAR(spinner.transform().eulerAngles().y, 90.0F, 0.01F);
}

// The turn follows game time, so a spinner out of the viewer's reach stands still and, once back
// in view, shows the very angle of one that never left it.
TEST(Rotate, OutOfReachStandsStillAndComesBackAtTheAngleOfItsTime) {
    engine::Runtime rt;
    const auto spinner = [&](const char* name, glm::vec3 at) -> Rotate& {
        engine::GameObject& holder = rt.scene().createObject(name);
        holder.transform().setPosition(at);
        auto& spin = rt.scene().createObject("Display", &holder).addComponent<Rotate>();
        spin.speed = 90.0F;
        return spin;
    };
    Rotate& seen = spinner("seen", glm::vec3(0.0F));
    Rotate& far = spinner("far", {0.0F, 0.0F, Rotate::kViewReach + 20.0F});
    const auto tick = [&] {
        Rotate::setViewer(rt, glm::vec3(0.0F));
        rt.tick();
    };
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_NEAR(seen.transform().localEulerAngles().y, 45.0F, 0.01F);
    EXPECT_NEAR(far.transform().localEulerAngles().y, 0.0F, 0.01F);
    far.transform().parent()->setPosition({0.0F, 0.0F, 10.0F});
    // Looked at again once the viewer could have come that close: within a fraction of a second.
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_NEAR(seen.transform().localEulerAngles().y, 90.0F, 0.01F);
    EXPECT_TRUE(far.transform().localRotation() == seen.transform().localRotation());
}

// A spinner in sight is not measured every tick: it is looked at again by the time the viewer could
// have got out of reach, and stands still from then on if it did.
TEST(Rotate, InSightItIsLookedAtAgainByTheTimeTheViewerCouldHaveLeft) {
    engine::Runtime rt;
    engine::GameObject& holder = rt.scene().createObject("holder");
    auto& spin = rt.scene().createObject("Display", &holder).addComponent<Rotate>();
    spin.speed = 90.0F;
    glm::vec3 viewer(0.0F);
    const auto tick = [&] {
        Rotate::setViewer(rt, viewer);
        rt.tick();
    };
    tick();
    viewer = {0.0F, 0.0F, 10.0F * Rotate::kViewReach};
    const glm::quat left = spin.transform().localRotation();
    tick();
    EXPECT_FALSE(spin.transform().localRotation() == left);  // still turning: not looked at yet
    for (int i = 0; i < 150; ++i) tick();                    // the viewer could have gone 200 units within 2.5 s
    const glm::quat still = spin.transform().localRotation();
    for (int i = 0; i < 30; ++i) tick();
    EXPECT_TRUE(spin.transform().localRotation() == still);
}

}  // namespace

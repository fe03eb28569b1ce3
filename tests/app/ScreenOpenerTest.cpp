/*
 * Opens every named screen through ScreenOpener and checks that the live game is in the state the
 * name promises. The first test gives each name its own GameSession on an empty folder, ticks
 * once, lets open() drive the game through a tick callback, then runs that case's predicate and
 * compares the level. The predicates read the running scene through singletons and the current
 * runtime, so they only work while a session is alive. The second test opens a screen over
 * progress already set and checks that this progress survives.
 */
#include "ads/SimulatedAdScreen.h"
#include "app/AdInspector.h"
#include "app/GameSession.h"
#include "app/ScreenOpener.h"
#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "battle/FinalBonus.h"
#include "battle/PowerBar.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PrizePanel.h"
#include "screens/ShowBanner.h"
#include "screens/SurpriseGiftPanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Looks the name up below the parent of the menu panel, so a path such as
// "BonusGiftPanel/Card/WatchAds" works too. A missing object counts as not shown, and so does one
// whose ancestor is inactive.
bool onCanvas(const char* name) {
    const engine::GameObject* canvas = UIController::Instance()->menuPanel->parent();
    const engine::Transform* t = canvas->transform().find(name);
    return t != nullptr && t->gameObject().activeInHierarchy();
}

// Null when the scene holds no T; bonusAiming relies on that to tell that no battle is present.
template <typename T>
T* found() {
    return engine::Runtime::current().scene().findObjectOfType<T>();
}

bool inState(GameStates state) { return GameManager::Instance()->gameStates == state; }

bool battleShown() { return inState(GameStates::Battle) && onCanvas("BattlePanel"); }

// Accepts null, so callers can pass a bar straight from a lookup.
bool dialSwinging(const PowerBar* bar) { return bar != nullptr && bar->gameObject().activeInHierarchy() && !bar->isStop; }

// Needs a battle in the scene, since it is dereferenced before the first check. The prefix test
// accepts any animator state whose name begins with "Attack".
bool bossSwinging() {
    const BatlleEndGame* battle = found<BatlleEndGame>();
    const engine::Animator* boss = battle->enemy->animator.get();
    return battleShown() && !battle->isMyTurn && !battle->isEnd && boss->currentState().starts_with("Attack");
}

// Height is measured from the battle's own origin to the ragdoll's third child, so it doesn't
// depend on where the battle stands in the world. The target must lie in the last quarter of the
// row: with 10 planes, 10 * 3 / 4 gives 7, so powerPos has to be 7 or more.
bool bossFlying() {
    const BatlleEndGame* battle = found<BatlleEndGame>();
    const engine::GameObject& ragdoll = *battle->enemy->ragdoll;
    const float height = ragdoll.child(2).transform().position().y - battle->transform().position().y;
    // Slaps at the centre aim at the far end of the row.
    return battle->isEnd && battle->bossLaunched() && battle->enemy->healthCurrent == 0 && height > 2.0F &&
           battle->powerPos >= static_cast<int>(battle->listPlane.size()) * 3 / 4;
}

// The moment between the hit and the change of turn: the boss has lost health, yet it is still the
// player's turn and clicks are already refused.
bool slapLanded() {
    const BatlleEndGame* battle = found<BatlleEndGame>();
    return battleShown() && battle->isMyTurn && !battle->canClick &&
           battle->enemy->healthCurrent < PrefsUtil::maxCurrentHealthEnemy;
}

bool bossWindingUp() {
    const BatlleEndGame* battle = found<BatlleEndGame>();
    const engine::Animator* boss = battle->enemy->animator.get();
    return battleShown() && !battle->isMyTurn && !battle->isEnd && boss->getFloat("WindUp") > 0.5F &&
           ShowBanner::Instance()->shown();
}

// The prize panel must still be absent, which separates the landing from the "prize" screen that
// shows it.
bool bossLanded() {
    const BatlleEndGame* battle = found<BatlleEndGame>();
    return battle->isFinish && !onCanvas("PrizePanel");
}

bool playerCheering() {
    const engine::Animator* body = PlayerManager::Instance()->playerAnimation->animator.get();
    return found<BatlleEndGame>()->isFinish && body->currentState() == "Victory" &&
           ShowBanner::Instance()->text() == "VICTORY!" && !onCanvas("PrizePanel");
}

bool bonusLanded() {
    const FinalBonus* bonus = found<FinalBonus>();
    return bonus != nullptr && bonus->isEndBonus && bonus->time > 0.0F && !onCanvas("PrizePanel");
}

// The panel alone proves nothing, because "prize" shows the same one. Spent player health and
// exactly one counted loss mark the defeat.
bool lostBattleScreen() {
    return onCanvas("PrizePanel") && found<BatlleEndGame>()->isEnd && PlayerManager::Instance()->currentHealth <= 0 &&
           PrefsUtil::CountLose == 1;
}

// The battle panel and state are shared with a real battle; the absence of a BatlleEndGame tells
// the bonus apart.
bool bonusAiming() {
    const FinalBonus* bonus = found<FinalBonus>();
    return bonus != nullptr && battleShown() && !bonus->isEndBonus && dialSwinging(bonus->powerBar.get()) &&
           found<BatlleEndGame>() == nullptr;
}

// Each screen opens with what a player would see there, from a fresh data folder. Only a won
// battle moves the level on.
TEST(ScreenOpener, EveryNamedScreenOpensShowingItself) {
    struct Case {
        const char* name;
        std::function<bool()> showing;
        // The level expected once the screen is open. It is already 8 in "flight", before the boss
        // lands.
        int level = 7;
    };
    const Case cases[] = {
        {"menu", [] { return onCanvas("MenuPanel"); }},
        {"run", [] { return inState(GameStates::Ingame) && onCanvas("IngamePanel"); }},
        {"super",
         [] {
             const PlayerManager* p = PlayerManager::Instance();
             // The flag alone would pass at the moment it is set; the distance also requires the
             // player to be past z = 20.
             return inState(GameStates::Ingame) && onCanvas("IngamePanel") && p->isSuperPower &&
                    p->transform().position().z > 20.0F;
         }},
        {"battle",
         [] {
             return battleShown() && found<BatlleEndGame>()->isMyTurn && dialSwinging(found<BatlleEndGame>()->powerBar.get());
         }},
        {"slap", slapLanded},
        {"boss-windup", bossWindingUp},
        {"boss-turn", bossSwinging},
        {"flight", bossFlying, 8},
        {"landing", bossLanded, 8},
        {"victory", playerCheering, 8},
        {"prize", [] { return onCanvas("PrizePanel"); }},
        {"defeat", lostBattleScreen},
        {"lose", [] { return onCanvas("LosePanel"); }},
        {"chest", [] { return onCanvas("ChestRewardPanel") && UIController::Instance()->chestRewardPanel->currentkey == 1; }},
        {"bonus-jump", bonusAiming},
        {"bonus-landing", bonusLanded},
        {"surprise",
         [] { return onCanvas("SurpriseGiftPanel") && UIController::Instance()->surpriseGift->skipBtn->activeInHierarchy(); }},
        {"bonus-gift", [] { return onCanvas("BonusGiftPanel") && onCanvas("BonusGiftPanel/Card/WatchAds"); }},
        {"shop", [] { return onCanvas("ShopPanel"); }},
        {"settings", [] { return onCanvas("SettingPanel"); }},
        {"ad", [] { return found<zentro::sdk::SimulatedAdScreen>()->adUp(); }},
        // The window draws the inspector; the menu under it shows ads the networks have loaded.
        {"inspector",
         [] {
             return onCanvas("MenuPanel") && ScreenOpener::showsAdInspector("inspector") &&
                    AdInspector::snapshot()["adapters"][3]["interstitial"]["state"] == AdInspector::kLoaded;
         }},
    };
    // A screen added to the opener without a case here fails at once instead of going untested.
    ASSERT_EQ(std::size(cases), ScreenOpener::names().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the session, so it is destroyed after it and the folder outlives its
        // user.
        TempDir dir;
        std::string error;
        auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
        ASSERT_NE(session, nullptr) << error;
        const auto tick = [&] { session->tick(); };
        tick();
        ASSERT_TRUE(ScreenOpener::open(c.name, tick));
        EXPECT_TRUE(c.showing());
        EXPECT_EQ(GameRes::Level, c.level);
    }
}

TEST(ScreenOpener, ADataFolderInUseKeepsItsOwnProgress) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    // Set after the start and before opening. Gold is left alone, so one run shows both a held
    // value kept and an absent one filled in.
    GameRes::Level = 42;
    PrefsUtil::SkinOwned = std::string("head9+");
    engine::Runtime& rt = session->runtime();
    rt.tick();
    // An unknown name is refused, and the checks below would also catch it if that attempt had
    // altered the progress.
    EXPECT_FALSE(ScreenOpener::open("credits", [&] { rt.tick(); }));
    ASSERT_TRUE(ScreenOpener::open("shop", [&] { rt.tick(); }));
    EXPECT_EQ(GameRes::Level, 42);
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::SkinOwned), "head9+");
    EXPECT_EQ(GameRes::Gold, 2450);  // a key it did not hold
}

}  // namespace

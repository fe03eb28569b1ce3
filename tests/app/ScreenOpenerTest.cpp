#include "app/GameSession.h"
#include "app/ScreenOpener.h"
#include "ads/SimulatedAdScreen.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/scene/Scene.h"
#include "engine/time/FrameClock.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

bool onCanvas(const char* name) {
    const engine::GameObject* canvas = UIController::Instance()->menuPanel->parent();
    const engine::Transform* t = canvas->transform().find(name);
    return t != nullptr && t->gameObject().activeInHierarchy();
}

// Each screen opens with what a player would see there, from a fresh data folder.
TEST(ScreenOpener, EveryNamedScreenOpensShowingItself) {
    const std::pair<const char*, std::function<bool()>> cases[] = {
        {"menu", [] { return onCanvas("MenuPanel"); }},
        {"run", [] { return GameManager::Instance()->gameStates == GameStates::Ingame && onCanvas("IngamePanel"); }},
        {"battle", [] { return GameManager::Instance()->gameStates == GameStates::Battle && onCanvas("BattlePanel"); }},
        {"prize", [] { return onCanvas("PrizePanel"); }},
        {"lose", [] { return onCanvas("LosePanel"); }},
        {"chest", [] { return onCanvas("ChestRewardPanel") && UIController::Instance()->chestRewardPanel->currentkey == 1; }},
        {"surprise", [] { return onCanvas("SurpriseGiftPanel") && UIController::Instance()->surpriseGift->skipBtn->activeInHierarchy(); }},
        {"bonus-gift", [] { return onCanvas("BonusGiftPanel") && onCanvas("BonusGiftPanel/Card/WatchAds"); }},
        {"shop", [] { return onCanvas("ShopPanel"); }},
        {"settings", [] { return onCanvas("SettingPanel"); }},
        {"ad", [] { return engine::Runtime::current().scene().findObjectOfType<zentro::sdk::SimulatedAdScreen>()->adUp(); }},
    };
    ASSERT_EQ(std::size(cases), ScreenOpener::names().size());
    for (const auto& [name, showing] : cases) {
        SCOPED_TRACE(name);
        TempDir dir;
        std::string error;
        auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
        ASSERT_NE(session, nullptr) << error;
        engine::Runtime& rt = session->runtime();
        const auto tick = [&] {
            session->advanceClock(engine::FrameClock::kTickSeconds);
            rt.tick();
        };
        tick();
        ASSERT_TRUE(ScreenOpener::open(name, tick));
        EXPECT_TRUE(showing());
        EXPECT_EQ(GameRes::Level, 7);
    }
}

TEST(ScreenOpener, ADataFolderInUseKeepsItsOwnProgress) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    GameRes::Level = 42;
    PrefsUtil::SkinOwned = std::string("head9+");
    engine::Runtime& rt = session->runtime();
    rt.tick();
    EXPECT_FALSE(ScreenOpener::open("credits", [&] { rt.tick(); }));
    ASSERT_TRUE(ScreenOpener::open("shop", [&] { rt.tick(); }));
    EXPECT_EQ(GameRes::Level, 42);
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::SkinOwned), "head9+");
    EXPECT_EQ(GameRes::Gold, 2450);  // a key it did not hold
}

}  // namespace

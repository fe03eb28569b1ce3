/*
 * Opens the menu's skin shop and settings panel in a booted game, works them by clicks and direct
 * calls, and checks the stored preferences, the running game and the widgets on screen. Gold,
 * preferences and the list of owned skins are shared state, so a test sets them first and opens
 * the shop afterwards, because opening is what brings the page up to date. Buying and videos take
 * game time, so their outcome is read after enough frames have passed.
 */
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "player/HeadEquip.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/SettingsController.h"
#include "screens/SkinItemButton.h"
#include "screens/SkinPanel.h"
#include "services/GameHelper.h"
#include "support/CapturedLinks.h"
#include "support/LogCapture.h"
#include "support/RewardedVideo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MenuPanels : public RewardedVideoFixture {
protected:
    void SetUp() override {
        boot();
        loadVideos();
    }
    template <class T>
    T& onScreen(const char* name) {
        // The panels are looked up beside the menu panel, under the same canvas. The object must
        // exist under this name and carry a T, since neither lookup is checked.
        engine::GameObject& canvas = *UIController::Instance()->menuPanel->parent();
        return *canvas.transform().find(name)->gameObject().getComponent<T>();
    }
    SkinPanel& shop() { return onScreen<SkinPanel>("ShopPanel"); }
    SettingsController& settings() { return onScreen<SettingsController>("SettingPanel"); }
    // Switching the shop off first makes the second call a real activation even when it is already
    // showing. The page, price and tabs are reset on activation.
    void openShop() {
        shop().gameObject().setActive(false);
        shop().gameObject().setActive(true);
    }
    // Slots come in child order, so on page 0 index 0 is head1 and index 3 is head4. The pointers
    // are borrowed from the scene.
    std::vector<SkinItemButton*> slots(int page) {
        std::vector<SkinItemButton*> out;
        engine::GameObject& container = *shop().pages[static_cast<std::size_t>(page)];
        for (std::size_t i = 0; i < container.childCount(); ++i) out.push_back(container.child(i).getComponent<SkinItemButton>());
        return out;
    }
    // The price label is found by position, as the second child of the button's first child, so a
    // change to the button's layout must be matched here.
    std::string price() { return shop().btnUnlock->gameObject().child(0).child(1).getComponent<engine::Text>()->text; }
    bool buyShown() { return shop().btnUnlock->gameObject().activeSelf(); }
    // Reads the item on the player's head rather than the preference, so a skin that was stored
    // but never put on is noticed. Empty means a bare head.
    std::string worn() {
        const HeadEquip* head = PlayerManager::Instance()->headEquip[0].get();
        return head->currentItem ? head->currentItem->name() : "";
    }
    // Presses buy and waits out the walk (at most 19 flashes of 0.3 s).
    void buy() {
        shop().UnlockRandom();
        // At 60 frames a second a 0.3 s flash is 18 frames: 19 × 18 = 342, plus 30 to spare.
        tick(19 * 18 + 30);
    }
    // Replaces the owned skins, giving text such as "head2+head4+". PlayerStats keeps its own
    // parsed list, so it has to reload after the preference changes.
    static void own(const std::vector<std::string>& names) {
        std::string text;
        for (const auto& n : names) text += PlayerStats::skinSlot(n);
        PrefsUtil::SkinOwned = text;
        PlayerStats::Instance()->LoadskinOwned();
    }
};

TEST_F(MenuPanels, TheShopOpensOnPageOneAtItsPriceWhateverWasShown) {
    openShop();
    shop().SelectPage(1);
    EXPECT_EQ(price(), "2000");
    openShop();
    EXPECT_EQ(shop().currentPage, 0);
    EXPECT_EQ(price(), "1000");
    EXPECT_TRUE(shop().pages[0]->activeSelf());
    EXPECT_FALSE(shop().pages[1]->activeSelf());
    EXPECT_EQ(shop().tabBtn[0]->color, shop().tabSelectColor);
    EXPECT_EQ(shop().tabBtn[1]->color, shop().tabNormalColor);
}

TEST_F(MenuPanels, BuyingNeedsThePagePriceAndWearsOneLockedSkinOfThePage) {
    struct Case {
        int page, gold;
        bool buys;
    };
    // Each page is tried at its exact price and one coin below it.
    const Case cases[] = {{0, 999, false}, {0, 1000, true}, {1, 2000, true}, {1, 1999, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.page << " gold " << c.gold);
        // Takes back the skin bought by the row before, so each row starts with the whole page
        // locked.
        own({});
        GameRes::Gold = c.gold;
        openShop();
        shop().SelectPage(c.page);
        EXPECT_EQ(price(), std::to_string(SkinPanel::PagePrice(c.page)));
        LogCapture log;
        buy();
        const std::vector<std::string> owned = PlayerStats::Instance()->listSkinOwned;
        if (!c.buys) {
            EXPECT_EQ(GameRes::Gold, c.gold);
            EXPECT_TRUE(owned.empty());
            continue;
        }
        EXPECT_EQ(GameRes::Gold, c.gold - SkinPanel::PagePrice(c.page));
        EXPECT_TRUE(log.contains("BuySkin"));
        ASSERT_EQ(owned.size(), 1U);
        // The skin is picked at random, so the test searches the page for the bought name instead
        // of expecting a particular slot.
        bool onPage = false;
        for (SkinItemButton* s : slots(c.page)) {
            if (s->skinName() != owned[0]) continue;
            onPage = true;
            EXPECT_TRUE(s->isUnlocked);
            EXPECT_TRUE(s->selectBG->activeSelf());
        }
        EXPECT_TRUE(onPage);
        EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentSkinUse), owned[0]);
        EXPECT_EQ(worn(), owned[0]);
    }
}

// Deliberately refused while a walk runs: a second press would pay twice for one skin.
TEST_F(MenuPanels, ASecondPressDuringTheWalkBuysNothingMore) {
    // Enough for several skins, so gold cannot be what stops the second press. A second payment
    // would leave 3000.
    GameRes::Gold = 5000;
    openShop();
    shop().UnlockRandom();
    tick(30);
    shop().UnlockRandom();
    // Waits a full walk after the second press, so a second purchase would have landed by now.
    tick(19 * 18 + 30);
    EXPECT_EQ(GameRes::Gold, 4000);
    EXPECT_EQ(PlayerStats::Instance()->listSkinOwned.size(), 1U);
}

TEST_F(MenuPanels, APageWithEverySkinOwnedHidesTheBuyButton) {
    std::vector<std::string> names;
    for (SkinItemButton* s : slots(0)) names.push_back(s->skinName());
    // The braces build a vector from the iterator range, which is each name on the page but the
    // last: one locked skin is enough to keep the button.
    own({names.begin(), names.end() - 1});
    openShop();
    EXPECT_TRUE(buyShown());
    own(names);
    openShop();
    EXPECT_FALSE(buyShown());
    shop().SelectPage(1);
    EXPECT_TRUE(buyShown());
}

TEST_F(MenuPanels, TappingAnOwnedSlotWearsItAndALockedOneNothing) {
    own({"head2", "head4"});
    PrefsUtil::CurrentSkinUse = "head2";
    openShop();
    std::vector<SkinItemButton*> page = slots(0);
    EXPECT_TRUE(page[1]->selectBG->activeSelf());                   // the worn skin is framed
    page[0]->gameObject().getComponent<engine::Button>()->click();  // head1: locked
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentSkinUse), "head2");
    EXPECT_TRUE(page[0]->lockBg->activeSelf());
    page[3]->gameObject().getComponent<engine::Button>()->click();  // head4
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentSkinUse), "head4");
    EXPECT_EQ(worn(), "head4");
    EXPECT_TRUE(page[3]->selectBG->activeSelf());
    EXPECT_FALSE(page[1]->selectBG->activeSelf());
}

TEST_F(MenuPanels, TheShopVideoPays500AndTheCounterShowsIt) {
    openShop();
    ASSERT_TRUE(watchVideo(*shop().adBtn));
    // Gold starts at zero here, so the total equals one reward. It must still do so after the
    // second video is closed early.
    EXPECT_EQ(GameRes::Gold, SkinPanel::kVideoCoins);
    EXPECT_EQ(UIController::Instance()->coinDisplay->text, "500");
    ASSERT_TRUE(closeVideoEarly(*shop().adBtn));
    tick(10);
    EXPECT_EQ(GameRes::Gold, SkinPanel::kVideoCoins);
}

TEST_F(MenuPanels, SettingsFreshShowOnAndOneSoundTapSilencesAtOnce) {
    settings().gameObject().setActive(true);
    const auto face = [](const engine::Handle<engine::Button>& b) {
        return b->gameObject().getComponent<engine::Panel>()->color;
    };
    EXPECT_EQ(face(settings().audioButton), settings().onSprite.color);
    EXPECT_EQ(face(settings().vibrationButton), settings().onSprite.color);
    settings().audioButton->click();
    // The two settings are stored in opposite senses: 1 means sound off, while for vibration 1
    // means on.
    EXPECT_EQ(PrefsUtil::AudioSetting, 1);
    EXPECT_FALSE(GameManager::isTurnOnSound);
    EXPECT_EQ(face(settings().audioButton), settings().offSprite.color);
    settings().audioButton->click();
    EXPECT_EQ(PrefsUtil::AudioSetting, 0);
    EXPECT_TRUE(GameManager::isTurnOnSound);
}

TEST_F(MenuPanels, SettingsReopenedThriceStillToggleSoundOnceATap) {
    // With the opening below this makes four showings. Had each one added a handler, a tap would
    // toggle four times and end at 0 again.
    for (int i = 0; i < 3; ++i) {
        settings().gameObject().setActive(true);
        settings().gameObject().setActive(false);
    }
    settings().gameObject().setActive(true);
    settings().audioButton->click();
    EXPECT_EQ(PrefsUtil::AudioSetting, 1);
    EXPECT_FALSE(GameManager::isTurnOnSound);
    settings().audioButton->click();  // would be a no-op pair if the handler ran twice
    EXPECT_TRUE(GameManager::isTurnOnSound);
}

TEST_F(MenuPanels, VibrationTwiceIsOnAgainAndReviewAsksTheStore) {
    settings().gameObject().setActive(true);
    settings().vibrationButton->click();
    EXPECT_EQ(PrefsUtil::ConfigVibrate, 0);
    settings().vibrationButton->click();
    EXPECT_EQ(PrefsUtil::ConfigVibrate, 1);
    std::vector<std::string> opened;
    {
        const CapturedLinks links;
        settings().rattingButton->click();
        // Copied out because the capture object ends with this block.
        opened = links.opened;
    }
    ASSERT_EQ(opened.size(), 1U);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(opened[0].rfind("market://details?id=", 0), 0U);
}

}  // namespace

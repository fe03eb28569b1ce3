/*
 * Drives the two gift screens and checks what they show, save and pay. The surprise box is opened
 * by a video and gives coins or a skin, with a skip button after two seconds. The bonus meter
 * gains 20 each time its panel opens; on reaching 100 it offers a skin for a video and starts over
 * from 0. Both depend on which skins are owned, so a test that writes the owned list directly must
 * also have PlayerStats load it before the gift is drawn.
 */
#include "ads/AdsHelper.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "player/HeadEquip.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/BonusGiftPanel.h"
#include "screens/PlayerStats.h"
#include "screens/SurpriseGiftPanel.h"
#include "support/LogCapture.h"
#include "support/RewardedVideo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the saved form of a full collection, slot by slot from head1 up to the last skin, in the
// form that the SkinOwned key holds.
std::string everySkin() {
    std::string all;
    for (int s = 1; s <= PlayerStats::kSkinCount; ++s) all += PlayerStats::skinSlot("head" + std::to_string(s));
    return all;
}

TEST(GiftRules, SurpriseCoinsByLevel) {
    struct Case {
        int level, min, end;
    };
    // Both rows fit a minimum of 200 + 20 × level and an end of one and a half times that: level
    // 10 gives 400 and 600.
    const Case cases[] = {{1, 220, 330}, {10, 400, 600}};
    for (const Case& c : cases) {
        EXPECT_EQ(SurpriseGiftPanel::MinCoins(c.level), c.min) << c.level;
        EXPECT_EQ(SurpriseGiftPanel::CoinsEnd(c.level), c.end) << c.level;
    }
}

// Deliberately read as a step of the cycle: a stored 90 would count to 110, never equal 100, and
// the gift would never be offered again.
TEST(GiftRules, TheMeterStartsOnAStepOfTheCycle) {
    // Values are cut down to a multiple of 20 and kept within 0 to 80: 37 becomes 20, 90 becomes
    // 80, -5 becomes 0 and 1000 becomes 80. The meter therefore always has one step left before it
    // is full.
    const std::pair<int, int> cases[] = {{0, 0}, {20, 20}, {60, 60}, {80, 80}, {90, 80}, {37, 20}, {-5, 0}, {1000, 80}};
    for (auto [stored, start] : cases) EXPECT_EQ(BonusGiftPanel::StartValue(stored), start) << stored;
}

class GiftScreens : public RewardedVideoFixture {
protected:
    void SetUp() override {
        boot();
        loadVideos();
    }
    static bool shown(const engine::Handle<engine::GameObject>& o) { return o->activeInHierarchy(); }
    SurpriseGiftPanel& surprise() { return *UIController::Instance()->surpriseGift; }
    // Found by object name among the children of the menu panel's parent, so renaming the object
    // or moving it to another parent breaks this helper.
    BonusGiftPanel& bonus() {
        engine::GameObject& canvas = *UIController::Instance()->menuPanel->parent();
        return *canvas.transform().find("BonusGiftPanel")->gameObject().getComponent<BonusGiftPanel>();
    }
    // Relies on child order: the fill image is child 0 of the meter and the percent text is child
    // 1.
    std::string percent() { return bonus().processItem->child(1).getComponent<engine::Text>()->text; }
    float fill() { return bonus().processItem->child(0).getComponent<engine::Image>()->fillAmount(); }
    // Gives an empty string when nothing is worn, so it can be compared with a skin's name in
    // either case.
    std::string worn() {
        const HeadEquip* head = PlayerManager::Instance()->headEquip[0].get();
        return head->currentItem ? head->currentItem->name() : "";
    }
    static void ownEverything() {
        PrefsUtil::SkinOwned = everySkin();
        PlayerStats::Instance()->LoadskinOwned();
    }
};

TEST_F(GiftScreens, SurpriseOffersSkipAfterTwoSecondsEveryShowing) {
    // The opened box comes first, so the second pass shows that opening it leaves nothing behind:
    // box, offer and skip delay all start again.
    for (bool openFirst : {true, false}) {
        SCOPED_TRACE(openFirst);
        surprise().gameObject().setActive(true);
        EXPECT_TRUE(shown(surprise().giftBox));
        EXPECT_TRUE(shown(surprise().getGiftBtn));
        EXPECT_FALSE(shown(surprise().giftReward));
        // 118 frames are 1.97 s, just short of the delay, and four more make 2.03 s.
        tick(118);
        EXPECT_FALSE(shown(surprise().skipBtn));
        tick(4);
        EXPECT_TRUE(shown(surprise().skipBtn));
        if (openFirst) {
            ASSERT_TRUE(watchVideo(*surprise().getGiftBtn->getComponent<engine::Button>()));
        }
        surprise().gameObject().setActive(false);
    }
}

TEST_F(GiftScreens, SurpriseVideoOpensTheBoxOnceAndPaysTheCoinsShown) {
    GameRes::Level = 10;
    surprise().gameObject().setActive(true);
    ASSERT_TRUE(watchVideo(*surprise().getGiftBtn->getComponent<engine::Button>()));
    EXPECT_TRUE(surprise().isOpenGift);
    EXPECT_TRUE(shown(surprise().continueBtn));
    EXPECT_FALSE(shown(surprise().getGiftBtn));
    EXPECT_FALSE(shown(surprise().giftBox));
    // Waits past the two seconds after which skip would have appeared had the box stayed closed.
    tick(130);
    EXPECT_FALSE(shown(surprise().skipBtn));
    // The video's draw is random, so coins are checked only when no skin came out. Gold started at
    // 0 and must equal the amount on screen.
    if (!surprise().itemHead) {
        const int coins = std::stoi(surprise().textCoinReward->text);
        EXPECT_EQ(GameRes::Gold, coins);
        EXPECT_GE(coins, 400);
        EXPECT_LT(coins, 600);
    }
}

TEST_F(GiftScreens, SurpriseDrawOf90PaysCoinsAnd91TriesASkin) {
    struct Case {
        int r;
        bool ownAll;
        bool skin;
    };
    // 90 and 91 sit on either side of the border between coins and a skin. The last row draws 95
    // with all skins owned, so there is none to give and coins are paid instead.
    const Case cases[] = {{90, false, false}, {91, false, true}, {99, false, true}, {95, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        PrefsUtil::SkinOwned = c.ownAll ? everySkin() : "";
        PlayerStats::Instance()->LoadskinOwned();
        surprise().gameObject().setActive(true);
        const int gold = GameRes::Gold;
        LogCapture log;
        // The draw is passed in by hand, which makes the outcome certain where a video would leave
        // it to chance.
        surprise().OpenBox(c.r);
        EXPECT_EQ(static_cast<bool>(surprise().itemHead), c.skin);
        EXPECT_EQ(surprise().textCoinReward->gameObject().activeSelf(), !c.skin);
        if (c.skin) {
            const std::string won = PrefsUtil::CurrentSkinUse;
            EXPECT_FALSE(PlayerStats::Instance()->CheckItem(won));
            EXPECT_EQ(worn(), won);
            EXPECT_EQ(GameRes::Gold, gold);
            EXPECT_FALSE(log.contains("OpenSurpriseGift"));
        } else {
            EXPECT_EQ(GameRes::Gold - gold, std::stoi(surprise().textCoinReward->text));
            EXPECT_TRUE(log.contains("OpenSurpriseGift"));
        }
        surprise().gameObject().setActive(false);
    }
}

TEST_F(GiftScreens, SurpriseVideoClosedEarlyGivesNothing) {
    surprise().gameObject().setActive(true);
    ASSERT_TRUE(closeVideoEarly(*surprise().getGiftBtn->getComponent<engine::Button>()));
    tick(130);
    EXPECT_FALSE(surprise().isOpenGift);
    EXPECT_EQ(GameRes::Gold, 0);
    EXPECT_TRUE(shown(surprise().giftBox));
    EXPECT_TRUE(shown(surprise().skipBtn));
}

TEST_F(GiftScreens, BonusMeterCountsUpOnePercentAFrameFrom60To80) {
    PrefsUtil::ProcessGiftBonus = 60;
    bonus().gameObject().setActive(true);
    // The new value is saved as soon as the panel opens, ahead of the count on screen, so leaving
    // during the animation loses no progress.
    EXPECT_EQ(PrefsUtil::ProcessGiftBonus, 80);
    tick();
    EXPECT_EQ(percent(), "60%");
    EXPECT_FLOAT_EQ(fill(), 0.6F);
    tick(55);  // still waiting out its first second
    EXPECT_EQ(percent(), "60%");
    int ticks = 0;
    // The exact frame that ends the first second is left open, within ten frames. From the first
    // change on, the loop below demands one percent a frame.
    while (percent() == "60%" && ticks < 10) {
        tick();
        ++ticks;
    }
    for (int p = 61; p <= 80; ++p) {
        EXPECT_EQ(percent(), std::to_string(p) + "%");
        EXPECT_FALSE(shown(bonus().continueButton));
        tick();
    }
    EXPECT_FLOAT_EQ(fill(), 0.8F);
    EXPECT_EQ(percent(), "80%");
    tick();
    EXPECT_TRUE(shown(bonus().continueButton));
    EXPECT_FALSE(shown(bonus().watchAdsButton));
    EXPECT_FALSE(shown(bonus().skipButton));
}

TEST_F(GiftScreens, BonusFullMeterChoosesTheNextGiftThenTheVideoGivesTheShownOne) {
    PrefsUtil::ProcessGiftBonus = 80;
    PrefsUtil::CurrentBonusGift = "head3";
    bonus().gameObject().setActive(true);
    EXPECT_EQ(PrefsUtil::ProcessGiftBonus, 0);
    // The stored key already names the next gift while the screen still shows head3. The video
    // must therefore give the gift held by the panel, not the one in the key.
    EXPECT_EQ(bonus().currentGiftIcon, "head3");
    ASSERT_TRUE(bonus().currentGift);
    const std::string next = PrefsUtil::CurrentBonusGift;
    EXPECT_TRUE(PlayerStats::Instance()->CheckItem(next));
    // One second of waiting plus 20 percent at one a frame takes about 80 frames, so 100 reach the
    // end.
    tick(100);
    EXPECT_EQ(percent(), "100%");
    EXPECT_TRUE(shown(bonus().watchAdsButton));
    EXPECT_TRUE(shown(bonus().skipButton));
    EXPECT_FALSE(shown(bonus().continueButton));

    LogCapture log;
    ASSERT_TRUE(watchVideo(*bonus().watchAdsButton->getComponent<engine::Button>()));
    EXPECT_TRUE(log.contains("watch_ad_to_get_item"));
    EXPECT_FALSE(PlayerStats::Instance()->CheckItem("head3"));
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentSkinUse), "head3");
    EXPECT_EQ(worn(), "head3");
    EXPECT_TRUE(shown(bonus().continueButton));
    EXPECT_FALSE(shown(bonus().processItem));
    // head3 is owned by now, so a gift that can still be won proves that the next one is
    // different.
    EXPECT_TRUE(PlayerStats::Instance()->CheckItem(PrefsUtil::CurrentBonusGift));
}

// Deliberately not owned twice: the shown gift may have been won from a chest meanwhile.
TEST_F(GiftScreens, BonusGiftAlreadyOwnedIsWornNotAddedAgain) {
    PrefsUtil::ProcessGiftBonus = 80;
    PrefsUtil::CurrentBonusGift = "head3";
    bonus().gameObject().setActive(true);
    tick(100);
    // Unlocked after the panel has chosen what it shows; done earlier, this would not test a gift
    // that becomes owned while on offer.
    PlayerStats::Instance()->UnlockSkin("head3");
    ASSERT_TRUE(watchVideo(*bonus().watchAdsButton->getComponent<engine::Button>()));
    EXPECT_EQ(PlayerStats::parseSkinSlots(PrefsUtil::SkinOwned).size(), 1U);
    EXPECT_EQ(worn(), "head3");
}

TEST_F(GiftScreens, BonusWithEverySkinOwnedKeepsTheStoredGift) {
    // Must come before the panel opens, because the next gift is drawn at that moment.
    ownEverything();
    PrefsUtil::ProcessGiftBonus = 80;
    PrefsUtil::CurrentBonusGift = "head7";
    bonus().gameObject().setActive(true);
    EXPECT_EQ(bonus().count4ranitem, BonusGiftPanel::kMaxDraws);
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentBonusGift), "head7");
}

TEST_F(GiftScreens, BonusVideoUnavailableOnlyLogsAndSkipStays) {
    // A video has just been shown: the spacing between videos keeps the next one back.
    zentro::sdk::AdsHelper::Instance()->showGift("ShopSkin", [](zentro::sdk::AD_State) {});
    tick(2);
    ASSERT_TRUE(adScreen()->adUp());
    // Lets the first video run its course; the limit of 900 frames, or 15 s, keeps the loop from
    // hanging if it stays up.
    for (int i = 0; i < 900 && adScreen()->adUp(); ++i) tick();
    PrefsUtil::ProcessGiftBonus = 80;
    bonus().gameObject().setActive(true);
    tick(100);
    LogCapture log;
    bonus().WatchAdToGetItem();
    tick(10);
    // The request is logged even though no video follows it.
    EXPECT_TRUE(log.contains("watch_ad_to_get_item"));
    EXPECT_FALSE(adScreen()->adUp());
    EXPECT_TRUE(shown(bonus().skipButton));
    EXPECT_TRUE(PlayerStats::Instance()->listSkinOwned.empty());
}

}  // namespace

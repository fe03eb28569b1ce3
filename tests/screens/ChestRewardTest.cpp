#include "content/RewardScreens.h"
#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestOpenButton.h"
#include "screens/ChestRewardPanel.h"
#include "screens/PlayerStats.h"
#include "support/LogCapture.h"
#include "support/RewardedVideo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ChestRules, CoinsOfAChestByLevel) {
    struct Case {
        int level, min, end;
    };
    // The rows fit a minimum of 50 + 5 × level and an end of four times that: level 10 gives 50 +
    // 50 = 100 and 400. The end itself is not paid, as the coin test below expects less than 400.
    const Case cases[] = {{1, 55, 220}, {10, 100, 400}, {25, 175, 700}};
    for (const Case& c : cases) {
        EXPECT_EQ(ChestOpenButton::MinCoins(c.level), c.min) << c.level;
        EXPECT_EQ(ChestOpenButton::CoinsEnd(c.level), c.end) << c.level;
    }
}

// Boots the game with videos loaded, so that an offer can be watched straight away. The helpers
// look the panel and chests up on each call, and chests are addressed by their child order in the
// holder.
class ChestScreen : public RewardedVideoFixture {
protected:
    void SetUp() override {
        boot();
        loadVideos();
    }

    ChestRewardPanel& panel() { return *UIController::Instance()->chestRewardPanel; }
    ChestOpenButton& chest(std::size_t i) { return *panel().chestHolder->child(i).getComponent<ChestOpenButton>(); }
    std::size_t chests() { return panel().chestHolder->childCount(); }
    static bool shown(const engine::Handle<engine::GameObject>& o) { return o->activeInHierarchy(); }
    std::string keysText() { return panel().keysDisplay->child(0).getComponent<engine::Text>()->text; }

    // Opens the screen and waits until every chest can be tapped.
    void open() {
        panel().gameObject().setActive(true);
        // 90 frames are 1.5 s. The last chest, number 8, appears at 0.1 + 0.08 × 8 = 0.74 s and
        // can be tapped about 0.12 s later, so all nine are ready.
        tick(90);
    }

    // Taps chest i and lets its "Open" clip reveal the reward.
    void openChest(std::size_t i) {
        chest(i).OnClick();
        tick(60);
    }

    engine::Button& moreKeys() { return *panel().getMoreKeysButton->getComponent<engine::Button>(); }
};

TEST_F(ChestScreen, ChestsAppearOneAfterAnotherWithThreeKeys) {
    ASSERT_EQ(chests(), static_cast<std::size_t>(RewardScreens::kChests));
    panel().gameObject().setActive(true);
    EXPECT_EQ(panel().currentkey, 3);
    // Counts the chests still closed: 9 here, 6 after three openings and 0 once all are open.
    EXPECT_EQ(panel().currentChest, 9);
    EXPECT_EQ(keysText(), "3");
    EXPECT_TRUE(shown(panel().keysDisplay));
    EXPECT_FALSE(shown(panel().continueButton));
    EXPECT_FALSE(shown(panel().getMoreKeysButton));
    // Chest 5 shows 0.1 + 0.08 × 5 = 0.5 s after the screen opened.
    tick(29);  // 0.483 s
    EXPECT_FALSE(chest(5).gameObject().activeSelf());
    EXPECT_TRUE(chest(4).gameObject().activeSelf());
    tick(2);  // 0.517 s
    EXPECT_TRUE(chest(5).gameObject().activeSelf());
}

// Only the card counts keys while the chests are up: the top counter, emptied by the way in,
// would read as a second count. The menu brings it back.
TEST_F(ChestScreen, TheTopKeyCounterLeavesWhileTheCardCountsTheKeys) {
    const engine::GameObject& topKeys = *UIController::Instance()->keyDisplay->gameObject().parent();
    ASSERT_TRUE(topKeys.activeInHierarchy());
    open();
    EXPECT_FALSE(topKeys.activeInHierarchy());
    EXPECT_TRUE(shown(panel().keysDisplay));
    UIController::Instance()->OpenMenuUI(true);
    tick();
    EXPECT_TRUE(topKeys.activeInHierarchy());
}

TEST_F(ChestScreen, ATapOpensOnlyAnAppearedClosedChestWhileAKeyIsLeft) {
    panel().gameObject().setActive(true);
    tick(7);  // chest 0 has been shown for 0.017 s: still in its first 0.12 s
    chest(0).OnClick();
    EXPECT_EQ(panel().currentkey, 3);
    tick(10);
    // 17 frames, or 0.283 s, have passed since the screen opened. Chest 0 appeared at 0.1 s, so it
    // is now past its first 0.12 s.
    ASSERT_TRUE(chest(0).canOpen);
    chest(0).OnClick();
    EXPECT_EQ(panel().currentkey, 2);
    EXPECT_EQ(keysText(), "2");
    chest(0).OnClick();  // already opened
    EXPECT_EQ(panel().currentkey, 2);
    tick(90);
    openChest(1);
    openChest(2);
    EXPECT_EQ(panel().currentkey, 0);
    // Read after the three paid chests have finished their clips, so a change from here on could
    // come only from the fourth tap.
    const int gold = GameRes::Gold;
    chest(3).OnClick();  // no key left
    tick(60);
    EXPECT_EQ(panel().currentkey, 0);
    EXPECT_EQ(panel().currentChest, 6);
    EXPECT_EQ(GameRes::Gold, gold);
}

TEST_F(ChestScreen, AChestPaysTheCoinsItShows) {
    // Set before the screen opens; level 10 is what makes 100 and 400 the bounds checked below.
    GameRes::Level = 10;
    open();
    LogCapture log;
    for (std::size_t i = 0; i < 3; ++i) {
        const int before = GameRes::Gold;
        openChest(i);
        ChestOpenButton& c = chest(i);
        if (!c.itemName.empty()) continue;  // this one held a skin
        EXPECT_EQ(GameRes::Gold - before, c.coinReward);
        EXPECT_EQ(c.coinRewardText->text, std::to_string(c.coinReward));
        EXPECT_GE(c.coinReward, 100);
        EXPECT_LT(c.coinReward, 400);
        EXPECT_TRUE(c.coinRewardText->gameObject().parent()->activeInHierarchy());
        EXPECT_FALSE(c.chest->activeSelf());
    }
    EXPECT_TRUE(log.contains("OpenChest"));
}

// Nine chests: three keys, then two a video; the third video opens the last two.
TEST_F(ChestScreen, KeysSpentOfferTheVideoUntilEveryChestIsOpen) {
    open();
    std::size_t next = 0;
    // The rounds spend 3, 2, 2 and 2 keys, nine in all, so the fourth leaves through the break
    // without asking for another video.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const int keys = panel().currentkey;
        for (int k = 0; k < keys; ++k) openChest(next++);
        EXPECT_EQ(panel().currentkey, 0);
        EXPECT_TRUE(shown(panel().continueButton));
        EXPECT_FALSE(shown(panel().keysDisplay));
        if (next == chests()) {
            EXPECT_FALSE(shown(panel().getMoreKeysButton));
            break;
        }
        EXPECT_TRUE(shown(panel().getMoreKeysButton));
        ASSERT_TRUE(watchVideo(moreKeys()));
        EXPECT_EQ(panel().currentkey, 2);  // set, not added
        EXPECT_EQ(keysText(), "2");
        EXPECT_TRUE(shown(panel().keysDisplay));
        EXPECT_FALSE(shown(panel().getMoreKeysButton));
        EXPECT_FALSE(shown(panel().continueButton));
    }
    EXPECT_EQ(next, chests());
    EXPECT_EQ(panel().currentChest, 0);
}

TEST_F(ChestScreen, AVideoClosedEarlyGivesNoKeysButItsPressIsLogged) {
    open();
    for (std::size_t i = 0; i < 3; ++i) openChest(i);
    LogCapture log;
    ASSERT_TRUE(closeVideoEarly(moreKeys()));
    // A second's wait gives keys that arrived late a chance to show up before the count is
    // checked.
    tick(60);
    EXPECT_EQ(panel().currentkey, 0);
    EXPECT_TRUE(shown(panel().getMoreKeysButton));
    EXPECT_TRUE(log.contains("watch_ad_to_get_key"));
}

// Deliberately hidden when the screen opens: left shown by a visit that skipped the video, it
// would sell two keys while three are unspent.
TEST_F(ChestScreen, TheOfferIsHiddenAgainWhenTheScreenOpensAgain) {
    open();
    for (std::size_t i = 0; i < 3; ++i) openChest(i);
    ASSERT_TRUE(shown(panel().getMoreKeysButton));
    panel().gameObject().setActive(false);
    open();
    EXPECT_FALSE(shown(panel().getMoreKeysButton));
    EXPECT_EQ(panel().currentkey, 3);
    EXPECT_TRUE(chest(0).chest->activeSelf());
}

TEST_F(ChestScreen, EverySkinOwnedOrOneAlreadyGivenMeansCoins) {
    std::string all;
    for (int s = 1; s <= PlayerStats::kSkinCount; ++s) all += PlayerStats::skinSlot("head" + std::to_string(s));
    PrefsUtil::SkinOwned = all;
    // The key was written directly, so PlayerStats has to load it again before it treats these
    // skins as owned.
    PlayerStats::Instance()->LoadskinOwned();
    open();
    // With no skin left to win, each draw fails and the limit on draws ends the search. The empty
    // name is the sign to pay coins instead.
    EXPECT_EQ(chest(0).RandomItem(), "");
    EXPECT_EQ(chest(0).countCheck, ChestOpenButton::kMaxSkinDraws);
    // Many openings: none may give a skin.
    for (int visit = 0; visit < 10; ++visit) {
        for (std::size_t i = 0; i < 3; ++i) {
            openChest(i);
            EXPECT_EQ(chest(i).itemName, "");
            EXPECT_GT(chest(i).coinReward, 0);
        }
        panel().gameObject().setActive(false);
        open();
    }
    // The cast is needed because the comparison for std::string is a template, and template
    // deduction does not apply the conversion that the saved key offers.
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::SkinOwned), all);
}

TEST_F(ChestScreen, AtMostOneSkinAVisitShownOnItsChestAndOwned) {
    int visits = 0;
    ChestOpenButton* won = nullptr;
    // A skin is a matter of luck, so visits repeat until one is won, up to 60. The inner loop does
    // not stop at the win: the remaining chests of that visit are opened too, to catch a second
    // skin.
    while (won == nullptr && visits < 60) {
        ++visits;
        open();
        for (std::size_t i = 0; i < chests(); ++i) {
            if (panel().currentkey == 0) panel().currentkey = 1;  // keys enough to open every chest
            openChest(i);
            if (!chest(i).itemName.empty()) {
                EXPECT_EQ(won, nullptr) << "a second skin in one visit";
                won = &chest(i);
            }
        }
        // After a win the panel stays open, because the checks below need the skin's model to be
        // on screen.
        if (won == nullptr) panel().gameObject().setActive(false);
    }
    ASSERT_NE(won, nullptr) << "no skin in " << visits << " visits";
    EXPECT_TRUE(panel().hasOpenSkin);
    EXPECT_EQ(won->coinReward, 0);
    ASSERT_NE(won->item.get(), nullptr);
    EXPECT_TRUE(won->item->activeInHierarchy());
    // CheckItem is true while a skin can still be won, so false means that it is now owned.
    EXPECT_FALSE(PlayerStats::Instance()->CheckItem(won->itemName));
    EXPECT_EQ(static_cast<std::string>(PrefsUtil::CurrentSkinUse), won->itemName);
    // Shown again, the chest takes its skin model away.
    panel().gameObject().setActive(false);
    open();
    tick();
    EXPECT_EQ(won->item.get(), nullptr);
}

}  // namespace

namespace {

// The continue button shows the moment the last key is spent, before that chest's clip reveals
// what it holds: a player quick to leave must still get it.
TEST_F(ChestScreen, LeavingWhileTheLastChestOpensStillPaysIt) {
    open();
    openChest(0);
    openChest(1);
    // Taken after two chests have paid, so the difference below belongs to the third alone.
    const int before = GameRes::Gold;
    // Tapped directly rather than with openChest, whose 60 frames of waiting would let the clip
    // finish before the player leaves.
    chest(2).OnClick();
    tick();
    ASSERT_TRUE(shown(panel().continueButton));
    ASSERT_TRUE(chest(2).opening());
    panel().continueButton->getComponent<engine::Button>()->click();
    tick(60);
    EXPECT_FALSE(chest(2).opening());
    const int paid = GameRes::Gold - before;
    if (chest(2).itemName.empty()) {
        EXPECT_EQ(paid, chest(2).coinReward);
        EXPECT_GT(paid, 0);
    } else {
        EXPECT_FALSE(PlayerStats::Instance()->CheckItem(chest(2).itemName));
    }
}

}  // namespace

/*
 * Checks the upgrade formulas and the stored skin text as plain functions, then runs the upgrade
 * buttons and skin unlocking in a booted game. The fixture leaves booting to each test, so that
 * gold and owned skins can be stored beforehand and picked up at start. When a test changes state
 * behind the game's back after booting, it calls UpdateStat or UpdateDisplay itself to bring the
 * buttons up to date.
 */
#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/UpgradeButton.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(StatFormulas, PricesAndValuesByLevel) {
    struct Case {
        int level;
        Stats attack, health, gold;
    };
    // Each pair is price, then value. The three prices are 100 × level + 100; from level 1 attack
    // grows by 15 a level and health by 25, so level 10 gives 100 + 9 × 15 = 235 attack.
    const Case cases[] = {
        {1, {200, 100}, {200, 100}, {200, 11}},
        {2, {300, 115}, {300, 125}, {300, 12}},
        {10, {1100, 235}, {1100, 325}, {1100, 20}},
    };
    // Price and value side by side, so no column can be left out of the comparison.
    const auto both = [](const Stats& s) { return fmt::format("price {} value {}", s.coinRequire, s.value); };
    for (const Case& c : cases) {
        EXPECT_EQ(both(PlayerStats::attackStats(c.level)), both(c.attack)) << c.level;
        EXPECT_EQ(both(PlayerStats::healthStats(c.level)), both(c.health)) << c.level;
        EXPECT_EQ(both(PlayerStats::goldBonusStats(c.level)), both(c.gold)) << c.level;
    }
}

TEST(SkinSlots, SixCharacterSlotsFilledWithPlus) {
    EXPECT_EQ(PlayerStats::skinSlot("head1"), "head1+");
    // A name of six characters leaves no room for a plus, so the stored text has to be cut by
    // position and not at the plus signs.
    EXPECT_EQ(PlayerStats::skinSlot("head10"), "head10");
    EXPECT_EQ(PlayerStats::parseSkinSlots("head1+head2+"), (std::vector<std::string>{"head1", "head2"}));
    // Two full slots take 12 characters; the thirteenth cannot fill a slot and is dropped.
    EXPECT_EQ(PlayerStats::parseSkinSlots("head1+head10h"), (std::vector<std::string>{"head1", "head10"}));  // 13 chars
    EXPECT_TRUE(PlayerStats::parseSkinSlots("").empty());
}

// A character is a code point, not a byte: "é" takes two bytes but one place in its slot.
TEST(SkinSlots, ANameWithAMultiByteLetterKeepsTheNextSkin) {
    EXPECT_EQ(PlayerStats::skinSlot("héad1"), "héad1+");
    EXPECT_EQ(PlayerStats::skinSlot("héad10"), "héad10");
    EXPECT_EQ(PlayerStats::skinSlot("☺"), "☺+++++");
    // The first text is 12 characters but 13 bytes. Cutting after six bytes would yield "héad1"
    // and shift the next name by one.
    const std::pair<const char*, std::vector<std::string>> stored[] = {
        {"héad10head2+", {"héad10", "head2"}},
        {"☺+++++head2+", {"☺", "head2"}},
        {"head1+héad1", {"head1"}},         // five characters left: a partial slot
        {"head1+\xC3\xA9\xC3", {"head1"}},  // cut inside a letter
    };
    for (const auto& [text, names] : stored) EXPECT_EQ(PlayerStats::parseSkinSlots(text), names) << text;
}

class StatUpgrades : public GameFixture {
protected:
    UIController& ui() { return *UIController::Instance(); }
    PlayerStats& stats() { return *PlayerStats::Instance(); }
    // Looks at the object's own switch, so a hidden parent does not count.
    static bool shown(const engine::Handle<engine::GameObject>& o) { return o->activeSelf(); }
    static bool pressable(UpgradeButton& b) { return b.button->interactable(); }
};

TEST_F(StatUpgrades, AFreshRunGreysOutEveryUnaffordableButton) {
    boot();
    for (UpgradeButton* b : {ui().atkUpgradeBtn.get(), ui().healthUpgradeBtn.get(), ui().goldUpgradeBtn.get()}) {
        EXPECT_EQ(b->price->text, "200");
        EXPECT_EQ(b->level->text, "Level 1");
        EXPECT_FALSE(pressable(*b));
        EXPECT_TRUE(shown(b->AdIcon));
        EXPECT_TRUE(shown(b->disableBtn));
        EXPECT_FALSE(shown(b->notifUpgrade));
    }
    // The bonus at level 1 is in force from the start, before anything is bought.
    EXPECT_EQ(stats().levelGoldBonus.value, 11);
}

TEST_F(StatUpgrades, BuyingWithCoinsKeepsTheOthersPressableForAVideo) {
    // Pays for one upgrade at 200 and leaves 50, too little for either of the others. They can
    // then stay pressable only through the video offer.
    GameRes::Gold = 250;
    boot();
    EXPECT_TRUE(pressable(*ui().atkUpgradeBtn));
    LogCapture log;
    ui().atkUpgradeBtn->button->click();
    EXPECT_EQ(GameRes::Gold, 50);
    EXPECT_EQ(PrefsUtil::LevelAttack, 2);
    EXPECT_EQ(stats().levelAttack.coinRequire, 300);
    EXPECT_EQ(stats().levelAttack.value, 115);
    EXPECT_EQ(ui().atkUpgradeBtn->level->text, "Level 2");
    EXPECT_EQ(ui().coinDisplay->text, "50");
    // The amount is negative because the coins leave the player.
    EXPECT_TRUE(log.contains(R"("flowType":"sink","itemType":"gold","itemId":1,"currency":"gold","amount":-200)"));
    EXPECT_TRUE(log.contains(R"("dictionaryDetail":"UpgradeAtk")"));
    for (UpgradeButton* b : {ui().healthUpgradeBtn.get(), ui().goldUpgradeBtn.get()}) {
        EXPECT_TRUE(pressable(*b));
        EXPECT_TRUE(shown(b->AdIcon));
        EXPECT_FALSE(shown(b->disableBtn));
    }
}

TEST_F(StatUpgrades, AStoredLevelOutsideWhatTheGameReachesPricesAtTheNearestBound) {
    struct Case {
        int stored;
        const char* price;
        const char* label;
    };
    // The highest level's price is 100 * 1000 + 100; a negative or wrapped level reads as the first.
    const Case cases[] = {{INT_MAX, "100100", "Level 1000"}, {INT_MIN, "200", "Level 1"}, {-3, "200", "Level 1"}};
    boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Writes under the raw key, standing in for a damaged save; UpdateStat then reads it back
        // and redraws the button.
        store().setInt(PrefsUtil::LevelAttack.key(), c.stored);
        stats().UpdateStat();
        EXPECT_EQ(ui().atkUpgradeBtn->price->text, c.price);
        EXPECT_EQ(ui().atkUpgradeBtn->level->text, c.label);
        // Without the upper bound, 100 × INT_MAX would overflow an int and could come out
        // negative.
        EXPECT_GT(stats().levelAttack.coinRequire, 0);
        EXPECT_GT(stats().levelAttack.value, 0);
    }
}

TEST_F(StatUpgrades, WithoutCoinsOrAVideoNothingChanges) {
    GameRes::Gold = 150;
    boot();
    // 150 coins do not cover the price of 200, so without this the button would be greyed out and
    // the click would never reach the purchase code.
    stats().currentStatsUpgrade = 2;  // a coin purchase earlier: the buttons can be pressed
    stats().UpdateDisplay();
    ui().goldUpgradeBtn->button->click();
    EXPECT_EQ(GameRes::Gold, 150);
    EXPECT_EQ(PrefsUtil::LevelGoldBonus, 1);
}

TEST_F(StatUpgrades, UnlockingASkinAppendsItsSlotAndWearsIt) {
    PrefsUtil::SkinOwned = "head2+";
    boot();
    // CheckItem answers true for a skin that is not owned yet, and false once it is.
    EXPECT_TRUE(stats().CheckItem("head1"));
    stats().UnlockSkin("head1");
    // The new slot goes to the end, so the skins already stored keep their places.
    EXPECT_EQ(PrefsUtil::SkinOwned.get(), "head2+head1+");
    EXPECT_EQ(PrefsUtil::CurrentSkinUse.get(), "head1");
    EXPECT_EQ(stats().listSkinOwned, (std::vector<std::string>{"head2", "head1"}));
    EXPECT_FALSE(stats().CheckItem("head1"));
    // Names are compared with their case, so "Head1" still counts as not owned.
    EXPECT_TRUE(stats().CheckItem("Head1"));
    stats().EquipSkin("head2");
    EXPECT_EQ(PrefsUtil::CurrentSkinUse.get(), "head2");
}

}  // namespace

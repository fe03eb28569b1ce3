/*
 * Checks what the game keeps between sessions and the sums built on it, reading through the typed
 * preferences and looking at or writing the raw store behind them. Values pass through a
 * preference on the way in and out, which supplies a default for a missing or wrongly typed entry
 * and bounds the levels. Gold and crystals go through add functions that also log each change, and
 * the level timer runs from startLevel to endLevel until logLevel reports and clears it.
 */
#include "battle/BattleRules.h"
#include "battle/FinalBonus.h"
#include "core/UIController.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "telemetry/LogEventApi.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

using PersistedKeys = GameFixture;

TEST_F(PersistedKeys, EmptyStoreReadsDefaultsAndReadingWritesNothing) {
    EXPECT_EQ(GameRes::Level, 1);
    EXPECT_EQ(GameRes::Gold, 0);
    EXPECT_EQ(GameRes::Crystal, 0);
    EXPECT_EQ(PrefsUtil::memBonus, -2);
    EXPECT_EQ(PrefsUtil::maxCurrentDamageEnemy, -1);
    EXPECT_EQ(PrefsUtil::maxCurrentHealthEnemy, -1);
    EXPECT_EQ(PrefsUtil::CurrentBonusGift.get(), "head1");
    EXPECT_EQ(PrefsUtil::PerGetOnlyKeyOrGift, 10);
    EXPECT_EQ(PrefsUtil::PerGetKeyAndGift, 30);
    EXPECT_EQ(PrefsUtil::LevelAttack, 1);
    EXPECT_EQ(PrefsUtil::AudioSetting, 0);
    EXPECT_EQ(PrefsUtil::ConfigVibrate, 1);
    EXPECT_EQ(PrefsUtil::CfStepFull.get(), "cir:3");
    EXPECT_EQ(PrefsUtil::CfCountryCode.get(), "default");
    EXPECT_EQ(PrefsUtil::AdsCountShowFull.get(200), 200);
    // Fails if a read above had saved its default into the store.
    EXPECT_TRUE(store().keys().empty());
}

TEST_F(PersistedKeys, WritesGoStraightToTheStoreAndAWrongKindReadsAsDefault) {
    PrefsUtil::CurrentKey = 2;
    // The fallback -9 is a value not written here, so a missing key can't pass for a stored one.
    EXPECT_EQ(store().getInt("current_key", -9), 2);
    // The text "12" isn't parsed as a number: the level falls back to its default of 1.
    store().setString("game_res_level", "12");
    EXPECT_EQ(GameRes::Level, 1);
    PrefsUtil::SkinOwned = "head1+head2+";
    EXPECT_EQ(PrefsUtil::SkinOwned.get(), "head1+head2+");
}

TEST_F(PersistedKeys, LevelsReadFromTheStoreStayWithinWhatTheGameCanReach) {
    struct Case {
        // The preference itself rather than its value, because it is read again after every change
        // to the store.
        const IntPref& pref;
        int low;
        int high;
    };
    const Case cases[] = {
        {GameRes::Level, 1, GameRes::kMaxLevel},
        {PrefsUtil::LevelAttack, 1, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::LevelHealth, 1, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::LevelGoldBonus, 1, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::EnemyLevelAttack, 0, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::EnemyLevelAttackDelta, 0, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::EnemyLevelHealth, 0, PrefsUtil::kMaxUpgradeLevel},
        {PrefsUtil::EnemyLevelHealthDelta, 0, PrefsUtil::kMaxUpgradeLevel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pref.key());
        // Each bound is tried on itself, beyond it and at the end of int. 7 has to lie inside all
        // the ranges, and high must stay below INT_MAX for high + 1 to be valid.
        const std::pair<int, int> storedAndRead[] = {{INT_MAX, c.high}, {c.high + 1, c.high}, {c.high, c.high}, {7, 7},
                                                     {c.low, c.low},    {-5, c.low},          {INT_MIN, c.low}};
        for (const auto& [stored, read] : storedAndRead) {
            // Written past the preference, straight into the store, so the bounding seen is the
            // one done on reading.
            store().setInt(c.pref.key(), stored);
            EXPECT_EQ(c.pref.get(), read) << "stored " << stored;
        }
    }
    // Any other number is read as it stands.
    store().setInt("current_key", INT_MAX);
    EXPECT_EQ(PrefsUtil::CurrentKey, INT_MAX);
}

// The bounds are chosen so that every formula built on the levels holds its result in an int:
// each one here equals the same sum done in 64 bits, at the highest levels.
TEST(LevelBounds, TheFormulasOfTheHighestLevelsStayWithinInt) {
    // Being 64 bits wide, these two widen the sums they appear in; the plain int constants would
    // overflow just as the tested code might.
    constexpr std::int64_t level = GameRes::kMaxLevel;
    constexpr std::int64_t upgrade = PrefsUtil::kMaxUpgradeLevel;
    const int goldBonus = PlayerStats::goldBonusStats(PrefsUtil::kMaxUpgradeLevel).value;
    EXPECT_EQ(PlayerStats::attackStats(PrefsUtil::kMaxUpgradeLevel).coinRequire, 100 * upgrade + 100);
    const int reward = UIController::LevelReward(GameRes::kMaxLevel, goldBonus, true);
    // The bonus is divided by 10 first and loses its remainder: level 3 with bonus 25 gives 3 * 2
    // * 10 + 100 = 160, not 175.
    EXPECT_EQ(reward, level * (goldBonus / 10) * 10 + 100);
    // With false as the last argument the reward is 60 percent of that, so 160 becomes 96.
    EXPECT_EQ(UIController::LevelReward(GameRes::kMaxLevel, goldBonus, false), (level * (goldBonus / 10) * 10 + 100) * 60 / 100);
    // The index counts from zero while the sum uses the count: the last plane, kPlaneCount - 1,
    // adds kPlaneCount. Here the division comes last, after the whole product.
    const int planeCoins = FinalBonus::PlaneCoins(goldBonus, GameRes::kMaxLevel, FinalBonus::kPlaneCount - 1);
    EXPECT_EQ(planeCoins, goldBonus * (20 * level + FinalBonus::kPlaneCount) / 10);
    // One operand is widened before the addition, so neither the sum nor its tripling can wrap on
    // the expected side.
    EXPECT_EQ(PrizePanel::VideoReward(reward, 0.0, planeCoins), (std::int64_t{reward} + planeCoins) * 3);
    const BattleRules::BossStats boss = BattleRules::RollBoss(GameRes::kMaxLevel, 0, PrefsUtil::kMaxUpgradeLevel,
                                                              PrefsUtil::kMaxUpgradeLevel);
    // Level 3 with both upgrades at 2 would give damage (3 + 2) * 10 = 50 and health 3 * 20 + 2 *
    // 25 = 110.
    EXPECT_EQ(boss.damage, (level + upgrade) * 10);
    EXPECT_EQ(boss.health, level * 20 + upgrade * 25);
}

TEST_F(PersistedKeys, AddGoldReportsEveryChangeAndNeverGoesNegative) {
    struct Case {
        int owned;
        int amount;
        bool accepted;
        int after;
        const char* record;
    };
    // Only a positive amount is logged as a source; 0 counts as a sink. Spending exactly what is
    // owned is accepted and leaves 0. In the refused case the record shows the -50 that would have
    // resulted, not the balance kept. The last sum would pass the int limit by 353.
    const Case cases[] = {
        {100, 50, true, 150,
         R"({"level":1,"flowType":"source","itemType":"gold","itemId":1,"currency":"gold","amount":50,"valueBefore":100,"valueAfter":150,"dictionaryDetail":"why"})"},
        {100, 0, true, 100, R"("flowType":"sink")"},
        {100, -100, true, 0, R"("amount":-100,"valueBefore":100,"valueAfter":0)"},
        // A refused spend is reported too, and the balance deliberately stays as it was instead of
        // dropping to 0: a purchase that did not happen costs the player nothing.
        {100, -150, false, 100,
         R"("flowType":"sink","itemType":"gold","itemId":1,"currency":"gold","amount":-150,"valueBefore":100,"valueAfter":-50)"},
        // Deliberately held at the int limit rather than wrapping into a negative balance.
        {2147483000, 1000, true, 2147483647, R"("valueAfter":2147483647)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Set before the capture starts and without AddGold, so just the change under test is
        // expected in the log.
        GameRes::Gold = c.owned;
        LogCapture log;
        EXPECT_EQ(GameRes::AddGold(c.amount, "why"), c.accepted);
        EXPECT_EQ(GameRes::Gold, c.after);
        const auto records = log.matching("event log logResource");
        // Must stop the test when it fails, as records[0] is read next.
        ASSERT_EQ(records.size(), 1U);
        EXPECT_NE(records[0].find(c.record), std::string::npos) << records[0];
    }
}

TEST_F(PersistedKeys, CrystalsFollowTheSameRuleUnderTheirOwnItem) {
    LogCapture log;
    EXPECT_TRUE(GameRes::isAddCrystal(0));
    // The balance is empty, so -1 would take it below zero. The balance of 5 after the next call
    // shows that neither question changed it.
    EXPECT_FALSE(GameRes::isAddCrystal(-1));
    EXPECT_TRUE(GameRes::AddCrystal(5, "gift"));
    EXPECT_EQ(GameRes::Crystal, 5);
    EXPECT_TRUE(log.contains(R"("itemType":"crystal","itemId":2,"currency":"crystal")"));
}

TEST_F(PersistedKeys, LevelTimerCountsPlayedTimeInWholeSeconds) {
    GameRes::startLevel();
    const std::int64_t started = GameRes::timeStartGame;
    EXPECT_GT(started, 0);
    for (int i = 0; i < 762; ++i) GameRes::updateLevelTimer(1.0F / 60.0F);  // 12.7 s
    // Start and end stamps come from the clock, played time from the summed ticks, so both have to
    // be moved on by 12.7 s.
    clock->advance(12'700);
    GameRes::endLevel();
    EXPECT_EQ(GameRes::timeEndGame, started + 12'700);
    GameRes::updateLevelTimer(5.0F);  // after the end nothing more counts
    // 12.7 s is cut to 12, not rounded to 13; had the late 5 s counted, it would read 17.
    EXPECT_EQ(GameRes::playedSeconds(), 12);

    LogCapture log;
    // Logging the level takes the timer's duration and then resets it, so playedSeconds has to be
    // read before this call.
    Myapi::LogEventApi::Instance().logLevel(3, Myapi::TypeDif::Normal, Myapi::LevelPassStatus::Win, "Boxing");
    EXPECT_TRUE(log.contains(R"({"level":3,"levelDifficulty":"Normal","duration":"12","passLevelStatus":Win,"where":"Boxing"})"));
    EXPECT_EQ(GameRes::timeStartGame, 0);
    EXPECT_EQ(GameRes::duarationPlayLv, 0.0F);
}

TEST_F(PersistedKeys, EndWithoutStartTimesNothing) {
    GameRes::endLevel();
    EXPECT_EQ(GameRes::timeEndGame, 0);
    // Time is added only between a start and an end, so without a start this second is dropped.
    GameRes::updateLevelTimer(1.0F);
    EXPECT_EQ(GameRes::duarationPlayLv, 0.0F);
}

}  // namespace

/*
 * Feeds event log lines to the coin and ad ledgers and checks their totals, then the per-level
 * records LevelReport makes from them. The report is given both ledgers when it is built and sees
 * lines they read afterwards, so they are shared and must outlive it. The order matters: a level's
 * lines are read first, then record closes that level and the next one counts from there.
 */
#include "app/AdLedger.h"
#include "app/CoinLedger.h"
#include "app/LevelReport.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

// The game's records, as the event log writes them into the log.
std::string gold(int amount, int before, const char* reason) {
    // The sign of the amount chooses the flow and stays in the record: -200 from a balance of 240
    // is a sink with 40 after it.
    return nlohmann::json{{"level", 3},
                          {"flowType", amount > 0 ? "source" : "sink"},
                          {"itemType", "gold"},
                          {"itemId", 1},
                          {"currency", "gold"},
                          {"amount", amount},
                          {"valueBefore", before},
                          {"valueAfter", before + amount},
                          {"dictionaryDetail", reason}}
        .dump();
}

TEST(LevelReport, TheLedgersCountCoinsByReasonAndAdsByFormatAndPlacement) {
    CoinLedger coins;
    AdLedger ads;
    const char* lines[] = {
        "mysdk: event log logResource: ",                                                     // cut short: not a record
        "info: mysdk: event log logAd: {\"level\":1,\"typeAd\":\"Reward\",\"where\":\"X\"}",  // not at the start
    };
    // Both ledgers get both lines, as either must pass over text that is not its own record
    // without failing.
    for (const char* line : lines) {
        coins.read(line);
        ads.read(line);
    }
    coins.read("mysdk: event log logResource: " + gold(240, 0, "EndLevelWin"));
    coins.read("mysdk: event log logResource: " + gold(-200, 240, "UpgradeAtk"));
    // A spend the balance refused is recorded all the same, with a "value after" below zero.
    coins.read("mysdk: event log logResource: " + gold(-500, 40, "UpgradeHealth"));
    ads.read(R"(mysdk: event log logAd: {"level":2,"typeAd":"Interstitial","where":"EndLevel"})");
    ads.read(R"(mysdk: event log logAd: {"level":2,"typeAd":"Reward","where":"MoreCoinWinLevel"})");
    ads.read(R"(mysdk: event log logAd: {"level":2,"typeAd":"Reward","where":"MoreCoinWinLevel"})");
    ads.read(R"(mysdk: event log logAd: {"level":2,"typeAd":"Banner","where":"Menu"})");
    // The maps are compared whole, so a line wrongly counted shows up as an extra key. The refused
    // spend of 500 from 40 would leave -460, and UpgradeHealth is accordingly absent from the
    // spent coins below.
    EXPECT_EQ(coins.earned(), (std::map<std::string, long>{{"EndLevelWin", 240}}));
    EXPECT_EQ(coins.spent(), (std::map<std::string, long>{{"UpgradeAtk", 200}}));
    // The log's "Reward" is counted under "rewarded", the two equal lines add up to 2, and the
    // banner is not counted at all.
    EXPECT_EQ(ads.shown(), (AdLedger::Counts{{"interstitial", {{"EndLevel", 1}}}, {"rewarded", {{"MoreCoinWinLevel", 2}}}}));
}

// Each level's record holds what the ledgers took in since the one before.
TEST(LevelReport, EachRecordCountsFromTheLevelBefore) {
    CoinLedger coins;
    AdLedger ads;
    // Built before any line is read, so the first record counts from zero.
    LevelReport report(coins, ads);
    coins.read("mysdk: event log logResource: " + gold(240, 0, "EndLevelWin"));
    ads.read(R"(mysdk: event log logAd: {"level":1,"typeAd":"Interstitial","where":"EndLevel"})");
    AutoplayBot::LevelRecord won;
    won.play = 1;
    won.level = 1;
    won.result = "won";
    won.slaps = 2;
    won.slapOffsetSum = 30.0;
    won.slapDamage = 180;
    won.endSeconds = 25.0;
    const auto first = report.record(won);
    EXPECT_EQ(first["coins_earned"], nlohmann::ordered_json({{"EndLevelWin", 240}}));
    EXPECT_EQ(first["ads"], nlohmann::ordered_json({{"interstitial", {{"EndLevel", 1}}}}));
    // The mean is the offset sum over the slaps: 30.0 / 2 = 15.0.
    EXPECT_EQ(first["battle"]["slap_offset_mean"], 15.0);
    EXPECT_EQ(first["deaths"], 0);
    EXPECT_TRUE(first["death_module"].is_null());

    // Only this spend is read between the two records. The 240 coins and the interstitial of level
    // 1 are still in the ledgers' totals, so the second record shows whether they are left out.
    coins.read("mysdk: event log logResource: " + gold(-200, 240, "UpgradeAtk"));
    AutoplayBot::LevelRecord died;
    died.play = 2;
    died.level = 2;
    died.result = "died";
    died.deathModule = "modules/start/02.json";
    died.startSeconds = 25.0;
    died.endSeconds = 31.5;
    const auto second = report.record(died);
    EXPECT_EQ(second["coins_earned"], nlohmann::ordered_json::object());
    EXPECT_EQ(second["coins_spent"], nlohmann::ordered_json({{"UpgradeAtk", 200}}));
    EXPECT_EQ(second["ads"], nlohmann::ordered_json::object());
    EXPECT_EQ(second["deaths"], 1);
    EXPECT_EQ(second["death_module"], "modules/start/02.json");
    // Play time is the end less the start, 31.5 - 25.0 = 6.5, while the clock figure is the end
    // itself.
    EXPECT_EQ(second["play_seconds"], 6.5);
    EXPECT_EQ(second["clock_seconds"], 31.5);
    // No slap was set on this record, so the battle is null and no mean is worked out from zero
    // slaps.
    EXPECT_TRUE(second["battle"].is_null());
}

}  // namespace

#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "app/ScreenOpener.h"
#include "battle/EnemyManager.h"
#include "content/ModuleLoader.h"
#include "content/ObstacleBuilders.h"
#include "core/GameManager.h"
#include "engine/platform/RegularFile.h"
#include "engine/scene/Scene.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "support/AllocationCounter.h"
#include "support/LoopbackServer.h"
#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace {

// The bot plays whole levels end to end, battles and bonus levels included, and what the run
// reports is what the store holds afterwards.
TEST(Autoplay, PlaysLevelsThroughToTheNextMenuAndReportsWhatWasStored) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 7, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    const CoinLedger coins;
    AutoplayBot bot(session->runtime(), 7);
    constexpr std::uint64_t kLevels = 8;
    const auto result = HeadlessRunner::run(*session, {.frames = kLevels * 7200, .levels = kLevels}, &bot);
    ASSERT_EQ(static_cast<std::uint64_t>(bot.levelsPlayed()), kLevels) << "a level was left hanging";
    EXPECT_LT(result.frames, kLevels * 7200);
    const auto report = HeadlessRunner::report(result, &bot, &coins);
    EXPECT_EQ(report["level"], static_cast<int>(GameRes::Level));
    EXPECT_EQ(report["gold"], static_cast<int>(GameRes::Gold));
    EXPECT_EQ(report["runs"], static_cast<int>(kLevels));
    const AutoplayBot::Stats& s = bot.stats();
    EXPECT_GE(s.reachedArena, static_cast<int>(kLevels) / 2);
    EXPECT_EQ(s.battlesWon + s.battlesLost + s.bonusLevels + s.deaths, static_cast<int>(kLevels));
    // Every coin the player holds came from a payment the run recorded.
    long earned = 0;
    for (const auto& [reason, amount] : coins.earned()) earned += amount;
    EXPECT_GE(earned, static_cast<long>(GameRes::Gold));
    EXPECT_GT(s.foodEaten, 0);
}

// What the bot looks at is gathered into lists sized when it first scans the level: every look
// after that allocates nothing, whatever comes into view.
TEST(Autoplay, TheBotsLookAllocatesNothingInPlay) {
    TempDir dir;
    std::string error;
    {
        auto probe = GameSession::start({.dataDir = dir.path(), .simulatedClock = true}, error);
        ASSERT_NE(probe, nullptr) << error;
        GameRes::Level = 40;  // five modules, every kind of obstacle
    }
    auto session = GameSession::start({.dataDir = dir.path(), .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    engine::Runtime& rt = session->runtime();
    AutoplayBot bot(rt, session->seed());
    const auto playing = [] {
        return GameManager::Instance() != nullptr && GameManager::Instance()->gameStates == GameStates::Ingame;
    };
    const auto tick = [&] { session->tick(); };
    for (int i = 0; i < 7200 && !playing(); ++i) {
        bot.beforeTick();
        tick();
    }
    ASSERT_TRUE(playing());
    // The run's first look scans the level and sizes the lists; every later one is counted.
    bot.beforeTick();
    tick();
    long allocations = 0;
    int looks = 0;
    for (; looks < 600 && playing(); ++looks) {
        {
            const allocation_counter::Scope counter;
            bot.beforeTick();
            allocations += counter.allocations();
        }
        tick();
    }
    EXPECT_GT(looks, 120);
    EXPECT_EQ(allocations, 0) << "over " << looks << " looks";
}

// Keys and a gift box from an earlier run, coins for a skin: the bot spends the keys on chests,
// opens or skips the gift, buys and wears a skin, and the report says what the store holds.
TEST(Autoplay, PlaysTheRewardScreensAndReportsTheSkinsTheStoreHolds) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 5, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    PrefsUtil::CurrentKey = 3;
    GameRes::Gold = 2500;
    session->runtime().tick();
    PlayerStats::Instance()->currentSurpriseGift = 1;
    const CoinLedger coins;
    AutoplayBot bot(session->runtime(), 5);
    constexpr std::uint64_t kLevels = 3;
    const auto result = HeadlessRunner::run(*session, {.frames = kLevels * 7200, .levels = kLevels}, &bot);
    ASSERT_EQ(static_cast<std::uint64_t>(bot.levelsPlayed()), kLevels) << "a level was left hanging";
    const AutoplayBot::Stats& s = bot.stats();
    EXPECT_GE(s.chestsOpened, 3);
    EXPECT_EQ(s.keysSpent, s.chestsOpened);
    EXPECT_GE(s.skinsBought, 1);
    const auto report = HeadlessRunner::report(result, &bot, &coins);
    const std::vector<std::string> owned = PlayerStats::parseSkinSlots(PrefsUtil::SkinOwned);
    EXPECT_EQ(report["skins_owned"], nlohmann::ordered_json(owned));
    EXPECT_EQ(report["skin_worn"], static_cast<std::string>(PrefsUtil::CurrentSkinUse));
    EXPECT_EQ(report["keys"], static_cast<int>(PrefsUtil::CurrentKey));
    EXPECT_EQ(report["gold"], static_cast<int>(GameRes::Gold));
    int unlocked = 0;
    for (const auto& [source, count] : report["skins_unlocked"].items()) {
        EXPECT_NE(source, "other");
        unlocked += count.get<int>();
    }
    EXPECT_EQ(unlocked, static_cast<int>(owned.size()));
    EXPECT_GE(report["coins_earned"].value("OpenChest", 0L), 1L);
}

// What the program prints for a run of `levels` levels from a fresh install with a seed.
std::string runFresh(std::uint64_t seed, int levels, const std::string& flags) {
    const TempDir dir;
    const std::string command = fmt::format("'{}' --headless --autoplay --levels {} --seed {} --data-dir '{}' {}",
                                            programPath().string(), levels, seed, dir.path().string(), flags);
    const CommandOutput played = runCommand(command);
    EXPECT_EQ(played.status, 0) << command;
    return played.out;
}

// What the program reports for a run of `levels` levels from a fresh install with a seed.
nlohmann::json playFresh(std::uint64_t seed, int levels, const std::filesystem::path& config = {},
                         const std::string& flags = {}) {
    std::string options = "--report json " + flags;
    if (!config.empty()) options += fmt::format(" --config '{}'", config.string());
    const std::string out = runFresh(seed, levels, options);
    nlohmann::json report = nlohmann::json::parse(out, nullptr, false);
    EXPECT_TRUE(report.is_object()) << out;
    if (!report.is_object()) return {};
    report.erase("wall_seconds");
    report.erase("tick_us");
    report.erase("bot_us");
    // The ad layer's reading of the clock, and the event log's traffic, follow the wall and the
    // network's threads.
    report["ad_layer"].erase("now_ms");
    report["ad_layer"].erase("event_log");
    return report;
}

// The record of each level the bot played, from the program's --report jsonl.
std::vector<nlohmann::json> levelsFresh(std::uint64_t seed, int levels, const char* skill) {
    std::vector<nlohmann::json> records;
    std::istringstream lines(runFresh(seed, levels, fmt::format("--report jsonl --bot-skill {}", skill)));
    for (std::string line; std::getline(lines, line);) {
        records.push_back(nlohmann::json::parse(line, nullptr, false));
        EXPECT_TRUE(records.back().is_object()) << line;
    }
    return records;
}

TEST(Autoplay, TheSeedDrivesTheWholeRun) {
    const auto first = playFresh(1, 3);
    EXPECT_EQ(playFresh(1, 3), first);
    EXPECT_NE(playFresh(123456, 3), first);
}

// Recorded from the bot before it had skills to choose from. A change to the game itself changes
// these figures and calls for recording them anew; a change to the bot must leave them as they are.
TEST(Autoplay, TheExpertPlaysAsTheBotAlwaysDid) {
    const auto recorded = nlohmann::json::parse(R"({"frames": 17697, "simulated_seconds": 259.950013557449, "state": "Battle",
        "level": 10, "gold": 486, "keys": 1, "skins_owned": ["head1", "head3"], "skin_worn": "head3", "runs": 12,
        "reached_arena": 12, "deaths": 0, "food_eaten": 183, "keys_collected": 1, "gifts_collected": 0,
        "distance": 1807.935157775879, "battles_won": 9, "battles_lost": 0, "battles_levels_1_10": {"won": 9, "lost": 0},
        "bonus_levels": 3, "upgrades_bought": 12, "keys_spent": 0, "chests_opened": 0, "chest_videos": 0,
        "surprise_gifts_opened": 0, "bonus_gift_showings": 4, "bonus_gifts_taken": 0, "skins_bought": 2, "skins_worn": 0,
        "settings_toggled": 0, "skins_unlocked": {"shop": 2}, "ads_shown": 7, "rewarded_closed_early": 0,
        "coins_earned": {"EndLevelLose": 1137, "EndLevelWin": 2880, "X3AtFinishLevel": 3969}})");
    // The play as it was recorded; the ad layer's state came into the report later, and
    // TheSeedDrivesTheWholeRun holds it to the seed.
    for (const char* flags : {"", "--bot-skill expert"}) {
        nlohmann::json played = playFresh(3, 12, {}, flags);
        played.erase("ad_layer");
        EXPECT_EQ(played, recorded) << flags;
    }
}

TEST(Autoplay, TheSameSeedAndSkillPlayTheSameRun) {
    const auto novice = levelsFresh(5, 6, "novice");
    ASSERT_EQ(novice.size(), 6U);
    EXPECT_EQ(levelsFresh(5, 6, "novice"), novice);
    EXPECT_NE(levelsFresh(5, 6, "average"), novice);
    EXPECT_NE(levelsFresh(6, 6, "novice"), novice);
}

// Over many battles a novice's slaps land far off the power arrow's centre, an expert's close to it.
TEST(Autoplay, ANovicesSlapsLandFartherFromTheCentreThanAnExperts) {
    const auto meanOffset = [](const char* skill) {
        double sum = 0.0;
        int slaps = 0;
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            for (const nlohmann::json& level : levelsFresh(seed, 10, skill)) {
                if (level["battle"].is_null()) continue;
                const int n = level["battle"]["slaps"];
                slaps += n;
                sum += level["battle"]["slap_offset_mean"].get<double>() * n;
            }
        }
        EXPECT_GT(slaps, 40) << skill;
        return sum / std::max(1, slaps);
    };
    const double expert = meanOffset("expert");
    const double novice = meanOffset("novice");
    EXPECT_LT(expert, 10.0);
    EXPECT_GT(novice, expert + 15.0) << "expert " << expert;
}

// The records of the levels add up to the summary of the same run.
TEST(Autoplay, TheLevelsRecordsAddUpToTheRunsSummary) {
    constexpr int kLevels = 12;
    const auto levels = levelsFresh(8, kLevels, "novice");
    const auto summary = playFresh(8, kLevels, {}, "--bot-skill novice");
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevels));
    std::map<std::string, int> results;
    int deaths = 0;
    int food = 0;
    std::map<std::string, long> earned;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const nlohmann::json& level = levels[i];
        EXPECT_EQ(level["play"], static_cast<int>(i) + 1);
        results[level["result"].get<std::string>()] += 1;
        deaths += level["deaths"].get<int>();
        food += level["food"].get<int>();
        for (const auto& [reason, amount] : level["coins_earned"].items()) earned[reason] += amount.get<long>();
        EXPECT_EQ(level["result"] == "bonus", level["kind"] == "bonus" && level["result"] != "died") << level.dump();
        EXPECT_EQ(level["death_module"].is_string(), level["result"] == "died") << level.dump();
    }
    EXPECT_EQ(results["won"], summary["battles_won"]);
    EXPECT_EQ(results["lost"], summary["battles_lost"]);
    EXPECT_EQ(results["died"], summary["deaths"]);
    EXPECT_EQ(deaths, summary["deaths"]);
    EXPECT_EQ(food, summary["food_eaten"]);
    EXPECT_EQ(nlohmann::json(earned), summary["coins_earned"]);
    // The run ends with the tick after the bot is back in the menu.
    EXPECT_NEAR(levels.back()["clock_seconds"].get<double>() + 1.0 / 60.0, summary["simulated_seconds"].get<double>(), 1e-6);
}

// The shipped example's region tables served from a web address: its "vn" table shows
// interstitials from the first level at every chance, the default one from the third.
TEST(Autoplay, ARemoteTableForTheDevicesRegionChangesTheAdsShown) {
    std::string example;
    std::string error;
    ASSERT_TRUE(engine::readRegularFile(ModuleLoader::assetsFolder() / "remote-config.example.json", example, error)) << error;
    const std::string document =
        nlohmann::json{{"ads_region_android", nlohmann::json::parse(example).at("ads_region_android")}}.dump();
    LoopbackServer server([&document](httplib::Server& s) {
        s.Get("/remote.json",
              [&document](const httplib::Request&, httplib::Response& res) { res.set_content(document, "application/json"); });
    });
    const TempDir dir;
    const auto playIn = [&](const char* country) {
        const auto config = dir.path() / (std::string(country) + ".json");
        std::ofstream(config)
            << nlohmann::json{{"remoteConfigUrl", server.url("/remote.json")}, {"deviceCountry", country}}.dump();
        return playFresh(4, 10, config);
    };
    const auto vn = playIn("VN");
    const auto fr = playIn("FR");
    ASSERT_TRUE(vn.contains("ads_shown") && fr.contains("ads_shown"));
    EXPECT_GT(vn["ads_shown"].get<int>(), fr["ads_shown"].get<int>()) << "vn " << vn.dump() << "\nfr " << fr.dump();
}

// Super power runs out with the runner pressed against the closed half of a wall: every lane on
// the far side of it looks equally blocked from there, and the bot must still find the gap.
TEST(Autoplay, ARunnerHeldByAWallFindsTheGap) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 3, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    engine::Runtime& rt = session->runtime();
    AutoplayBot bot(rt, session->seed());
    const auto step = [&] {
        bot.beforeTick();
        session->tick();
    };
    constexpr float kWallZ = 30.0F;
    step();
    ObstacleBuilders::wall(LevelController::Instance()->gameObject(), kWallZ, true);
    for (int i = 0; i < 120 && GameManager::Instance()->gameStates != GameStates::Ingame; ++i) step();
    ASSERT_EQ(GameManager::Instance()->gameStates, GameStates::Ingame);
    PlayerManager& player = *PlayerManager::Instance();
    player.transform().setPosition({-3.0F, 0.0F, kWallZ - 1.0F});
    for (int i = 0; i < 300 && player.transform().position().z < kWallZ + 2.0F; ++i) step();
    EXPECT_GT(player.transform().position().z, kWallZ + 2.0F) << "stuck at x " << player.transform().position().x;
}

// A battle opened directly, as `--screen battle` does, is fought by a bot that joins it there.
TEST(Autoplay, ABotStartedOnTheBattleSlapsTheBoss) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
    ASSERT_NE(session, nullptr) << error;
    engine::Runtime& rt = session->runtime();
    const auto tick = [&] { session->tick(); };
    tick();
    ASSERT_TRUE(ScreenOpener::open("battle", tick));
    const EnemyManager* boss = rt.scene().findObjectOfType<EnemyManager>();
    ASSERT_NE(boss, nullptr);
    const int full = boss->healthCurrent;
    AutoplayBot bot(rt, session->seed());
    for (int i = 0; i < 10 * 60 && boss->healthCurrent == full; ++i) {
        bot.beforeTick();
        tick();
    }
    EXPECT_LT(boss->healthCurrent, full);
}

}  // namespace

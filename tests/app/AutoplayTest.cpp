#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "save/GameRes.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <numeric>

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

}  // namespace

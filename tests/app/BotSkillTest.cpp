/*
 * These tests pin how a bot's skill is put together: a named preset supplies every parameter, a
 * JSON object may then replace some of them, and a run does both from a preset name and an
 * optional settings file. Each check flattens the skill with fields(), so one comparison covers
 * the whole value and a stray change to any listed parameter shows. The refusals matter as much as
 * the successes: they check the wording of the error and, for an unknown preset or a bad overlay,
 * that the caller's skill is left as it was.
 */
#include "app/BotSkill.h"
#include "services/AppConfig.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

namespace {

// Flattens a skill into a tuple so that one EXPECT_EQ compares the listed parameters exactly. The
// order here is the order the literal tuple in TheBotObjectSetsEachParameter must follow, and a
// parameter left out of this list would go unchecked in the comparisons below.
auto fields(const BotSkill& s) {
    return std::make_tuple(s.slapNearShare, s.slapNear.low, s.slapNear.high, s.slapWide.low, s.slapWide.high,
                           s.slapReactionSeconds, s.reactionSeconds, s.steerError, s.missFood, s.overlookObstacle,
                           s.videoWillingness, s.spendEveryLevels);
}

// The expert is the bot as it always played; each preset below it is worse at everything.
TEST(BotSkill, ThePresetsGoDownFromTheExpertInEveryParameter) {
    BotSkill expert;
    BotSkill average;
    BotSkill novice;
    ASSERT_TRUE(BotSkill::preset("expert", expert));
    ASSERT_TRUE(BotSkill::preset("average", average));
    ASSERT_TRUE(BotSkill::preset("novice", novice));
    EXPECT_EQ(fields(expert), fields(BotSkill{}));
    // True only if b is strictly worse in every comparison, so two presets sharing a single value
    // would fail. Worse means a smaller share of near slaps and less willingness to watch videos,
    // but larger values elsewhere. For the two slap ranges only the high end is compared; the low
    // ends are free.
    const auto worse = [](const BotSkill& a, const BotSkill& b) {
        return b.slapNearShare < a.slapNearShare && b.slapNear.high > a.slapNear.high && b.slapWide.high > a.slapWide.high &&
               b.slapReactionSeconds > a.slapReactionSeconds && b.reactionSeconds > a.reactionSeconds &&
               b.steerError > a.steerError && b.missFood > a.missFood && b.overlookObstacle > a.overlookObstacle &&
               b.videoWillingness < a.videoWillingness && b.spendEveryLevels > a.spendEveryLevels;
    };
    EXPECT_TRUE(worse(expert, average));
    EXPECT_TRUE(worse(average, novice));
    // Starts from novice, not from a default skill, so that a refused preset name which still
    // reset the skill to its defaults would be noticed.
    BotSkill untouched = novice;
    EXPECT_FALSE(BotSkill::preset("pro", untouched));
    EXPECT_EQ(fields(untouched), fields(novice));
}

TEST(BotSkill, TheBotObjectSetsEachParameter) {
    BotSkill skill;
    std::string error;
    ASSERT_TRUE(BotSkill::overlay(nlohmann::json::parse(R"({"slapNearShare": 0.5, "slapNear": [1, 2], "slapWide": [3, 90],
        "slapReactionSeconds": 0.5, "reactionSeconds": 0.2, "steerError": 1, "missFood": 0.25, "overlookObstacle": 0.125,
        "videoWillingness": 0, "spendEveryLevels": 3})"),
                                  skill, error))
        << error;
    // The expected values stand in the order of fields(), with each JSON pair spread into its low
    // and high: [1, 2] becomes 1 and 2, [3, 90] becomes 3 and 90.
    EXPECT_EQ(fields(skill), std::make_tuple(0.5F, 1.0F, 2.0F, 3.0F, 90.0F, 0.5F, 0.2F, 1.0F, 0.25F, 0.125F, 0.0F, 3));
}

TEST(BotSkill, NamesTheParameterItRefusesAndKeepsTheSkill) {
    // Each message is matched as a part of the error, so some entries give just its beginning. The
    // slapWide cases cover an end past 90 and an array with one number instead of two; the
    // slapNear case has both ends in range but in the wrong order.
    const std::pair<const char*, const char*> cases[] = {
        {R"(3)", "field 'bot': must be an object"},
        {R"({"teleport": true})", "field 'bot.teleport': is not a bot parameter"},
        {R"({"missFood": 2})", "field 'bot.missFood': must be a number from 0 to 1"},
        {R"({"videoWillingness": "often"})", "field 'bot.videoWillingness': must be a number from 0 to 1"},
        {R"({"reactionSeconds": -0.1})", "field 'bot.reactionSeconds': must be a number of seconds from 0 to 2"},
        {R"({"steerError": 6})", "field 'bot.steerError': must be a number of units from 0 to 5"},
        {R"({"slapNear": [30, 10]})", "field 'bot.slapNear': must be [low, high], degrees from 0 to 90 with low <= high"},
        {R"({"slapWide": [10, 91]})", "field 'bot.slapWide': must be [low, high]"},
        {R"({"slapWide": [10]})", "field 'bot.slapWide': must be [low, high]"},
        {R"({"spendEveryLevels": 0})", "field 'bot.spendEveryLevels': must be a whole number from 1 to 1000"},
        {R"({"spendEveryLevels": 1.5})", "field 'bot.spendEveryLevels': must be a whole number from 1 to 1000"},
        // The first fault stops the rest, and nothing before it is kept either.
        {R"({"missFood": 0.5, "overlookObstacle": 7})", "field 'bot.overlookObstacle'"},
    };
    for (const auto& [text, message] : cases) {
        BotSkill skill;
        std::string error;
        EXPECT_FALSE(BotSkill::overlay(nlohmann::json::parse(text), skill, error)) << text;
        EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
        EXPECT_EQ(fields(skill), fields(BotSkill{})) << text;
    }
}

// One settings file holds the app's settings and the bot's: the app leaves the "bot" member to
// the bot, which reads it over the preset the command line names.
TEST(BotSkill, ARunsSkillIsThePresetWithTheSettingsFilesBotObjectOverIt) {
    const TempDir dir;
    const auto file = dir.path() / "config.json";
    const std::string text = R"({"deviceCountry": "VN", "bot": {"videoWillingness": 0.25}})";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before forRun reads it.
    std::ofstream(file) << text;
    zentro::sdk::AppConfig config;
    std::string error;
    EXPECT_TRUE(zentro::sdk::AppConfig::overlayText(text, "config.json", config, error)) << error;
    BotSkill skill;
    ASSERT_TRUE(BotSkill::forRun("novice", &file, skill, error)) << error;
    BotSkill novice;
    BotSkill::preset("novice", novice);
    novice.videoWillingness = 0.25F;
    EXPECT_EQ(fields(skill), fields(novice));
    // The skill still holds novice with 0.25 from the call above. Comparing it with plain average
    // shows that a run begins from its preset and carries nothing over, and that a null file means
    // no overlay.
    ASSERT_TRUE(BotSkill::forRun("average", nullptr, skill, error)) << error;
    BotSkill average;
    BotSkill::preset("average", average);
    EXPECT_EQ(fields(skill), fields(average));

    std::ofstream(file) << R"({"bot": {"missFood": 3}})";
    EXPECT_FALSE(BotSkill::forRun("expert", &file, skill, error));
    EXPECT_EQ(error, file.string() + ": field 'bot.missFood': must be a number from 0 to 1");
    const auto missing = dir.path() / "missing.json";
    EXPECT_FALSE(BotSkill::forRun("expert", &missing, skill, error));
    // rfind with position 0 can match at the very start only, so this asks that the error begin
    // with the path; the reason after it is not pinned.
    EXPECT_EQ(error.rfind(missing.string() + ": ", 0), 0U) << error;
}

}  // namespace

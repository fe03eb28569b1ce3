/*
 * Pins the battle's arithmetic as tables of inputs and expected results, with no scene or game
 * running. Damage, swing and aim are all chosen from the angle at which the arrow stopped, 0 being
 * the centre and the best hit; the other tables cover boss stats, distances, plane labels, colours
 * and the knockout flight. Where a rule draws at random, a seeded generator is passed in, so a run
 * repeats exactly. Labels are written by one rule and read back by another, so the two formats
 * have to stay in step.
 */
#include "battle/BattleRules.h"
#include "engine/time/Random.h"

#include <gtest/gtest.h>

#include <clocale>
#include <set>
#include <string>

namespace {

TEST(BattleRules, SlapDamageFallsByBandOfTheArrowAngle) {
    struct Case {
        int max;
        float angle;
        int damage;
    };
    // The bands keep 100, 90, 80, 70 and 50 % of the maximum, and an edge belongs to the better
    // band: 10 still deals all of 105, 10.5 deals 95. Fractions round up, which 37 at 20 degrees
    // shows: 33.3 becomes 34, where rounding to nearest would give 33.
    const Case cases[] = {{105, 0.0F, 105}, {105, 10.0F, 105}, {105, 10.5F, 95}, {105, 30.0F, 95},
                          {105, 50.0F, 84}, {105, 70.0F, 74},  {105, 70.5F, 53}, {105, 98.0F, 53},
                          {37, 20.0F, 34},  {37, 40.0F, 30},   {37, 60.0F, 26},  {37, 80.0F, 19}};
    for (const Case& c : cases) EXPECT_EQ(BattleRules::SlapDamage(c.max, c.angle), c.damage) << c.max << " at " << c.angle;
}

TEST(BattleRules, SlapAnimationPicksFromTheBandsStates) {
    struct Case {
        float angle;
        std::set<std::string> states;
    };
    const Case cases[] = {{5.0F, {"Attack3", "Attack4"}},
                          {20.0F, {"Attack2", "Attack3"}},
                          {40.0F, {"Attack1", "Attack2"}},
                          {60.0F, {"Attack2"}},
                          {80.0F, {"Attack1"}}};
    engine::Random random(3);
    for (const Case& c : cases) {
        std::set<std::string> seen;
        // Sixty draws make both states of a band turn up, and comparing whole sets also catches a
        // state from a neighbouring band.
        for (int i = 0; i < 60; ++i) seen.insert(BattleRules::SlapAnimation(c.angle, random));
        EXPECT_EQ(seen, c.states) << c.angle;
    }
}

TEST(BattleRules, DrawBetweenExcludesTheSecondBoundEitherWay) {
    engine::Random random(5);
    std::set<int> down;
    std::set<int> up;
    // Both ranges draw from the same generator in turn, so a changed order or count of draws
    // changes the values seen. The checks need both ends of each range to come up within the 200
    // rounds.
    for (int i = 0; i < 200; ++i) {
        down.insert(BattleRules::DrawBetween(random, 2, -2));
        up.insert(BattleRules::DrawBetween(random, 50, 100));
    }
    // With the bounds given downwards, 2 is included and -2 is not: the second bound is the one
    // left out, not the larger.
    EXPECT_EQ(down, (std::set<int>{-1, 0, 1, 2}));
    EXPECT_EQ(*up.begin(), 50);
    EXPECT_EQ(*up.rbegin(), 99);
}

TEST(BattleRules, BossStatsFollowTheLevel) {
    struct Case {
        int level, baseHealth, enemyAttack, enemyHealth;
        int damage, health;
    };
    // Up to level 10 the boss hits for the base health and has 100 + 15 per level, and the enemy
    // upgrades are ignored: level 1 with 5 and 5 still gives 100 and 115. From level 11 it is 10
    // and 20 per level, plus 10 per attack and 25 per health upgrade: level 30 with 4 and 8 gives
    // 300 + 40 and 600 + 200.
    const Case cases[] = {{1, 100, 5, 5, 100, 115},
                          {10, 120, 0, 0, 120, 250},
                          {11, 120, 0, 0, 110, 220},
                          {11, 120, 2, 3, 130, 295},
                          {30, 100, 4, 8, 340, 800}};
    for (const Case& c : cases) {
        const BattleRules::BossStats s = BattleRules::RollBoss(c.level, c.baseHealth, c.enemyAttack, c.enemyHealth);
        EXPECT_EQ(s.damage, c.damage) << c.level;
        EXPECT_EQ(s.health, c.health) << c.level;
    }
}

TEST(BattleRules, BossStandsFartherFromABiggerPlayer) {
    // Each step begins at its threshold. 1.3F lies a little under the double 1.3, so comparing in
    // double would leave that case at distance 1.
    const std::pair<float, float> cases[] = {{1.0F, 1.0F},  {1.29F, 1.0F}, {1.3F, 1.5F},
                                             {1.59F, 1.5F}, {1.6F, 3.0F},  {2.0F, 3.0F}};
    for (auto [scale, distance] : cases) EXPECT_EQ(BattleRules::BossDistance(scale), distance) << scale;
}

TEST(BattleRules, PlaneLabelsAndPlaces) {
    struct Case {
        int planes;
        int j;
        const char* label;
    };
    // The row's length sets both start and step: 10 or 11 planes count from 1 by 0.1, 20 from 2 by
    // 0.2, so plane 13 of 20 reads 2 + 2.6 = 4.6. A whole result loses its decimal part, "2" and
    // not "2.0".
    const Case cases[] = {{10, 1, "1.1"},  {10, 3, "1.3"}, {10, 7, "1.7"},  {10, 9, "1.9"}, {10, 10, "2"},
                          {11, 11, "2.1"}, {20, 1, "2.2"}, {20, 13, "4.6"}, {20, 20, "6"},  {35, 35, "13.5"}};
    for (const Case& c : cases) EXPECT_EQ(BattleRules::PlaneLabel(c.j, c.planes), c.label) << c.planes << "/" << c.j;
    EXPECT_EQ(BattleRules::PlaneLocalZ(1), 20.0F);
    EXPECT_EQ(BattleRules::PlaneLocalZ(20), 210.0F);
    // The wall stands 5 behind the last plane, at 210 + 5.
    EXPECT_EQ(BattleRules::WallLocalZ(20), 215.0F);
}

// Anything but a whole plain number reads as no bonus at all.
TEST(BattleRules, ALabelReadsBackAsItsNumberOrZero) {
    // The whole label has to be consumed, so "1.6x" does not pass as 1.6. "inf" and "nan" are
    // listed because the standard number parsers accept them.
    const std::pair<const char*, double> cases[] = {{"1.6", 1.6},  {"2", 2.0},  {"13.5", 13.5}, {"", 0.0},   {"x2", 0.0},
                                                    {"1.6x", 0.0}, {" 2", 0.0}, {"inf", 0.0},   {"nan", 0.0}};
    for (auto [label, value] : cases) EXPECT_DOUBLE_EQ(BattleRules::ParseMultiplier(label), value) << label;
}

// Under a locale that writes "1,6" a locale-bound reader stops at the '.' and reads 1.
TEST(BattleRules, ALabelReadsTheSameUnderADecimalCommaLocale) {
    // Copied into a string, since a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (!switched) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const double read = BattleRules::ParseMultiplier("1.6");
    // The locale belongs to the whole process, so it is put back before the check and before later
    // tests run.
    std::setlocale(LC_NUMERIC, before.c_str());
    EXPECT_DOUBLE_EQ(read, 1.6);
}

TEST(BattleRules, ColourRampReachesItsEndAtStepTwentyFive) {
    const glm::vec4 a{0.0F, 0.0F, 0.0F, 1.0F};
    const glm::vec4 b{1.0F, 0.5F, 0.0F, 1.0F};
    EXPECT_EQ(BattleRules::RampColor(a, b, 0), a);
    // Step 10 of 25 is 0.4 of the way from a to b; past 25 the colour stays at b instead of
    // wrapping round.
    EXPECT_NEAR(BattleRules::RampColor(a, b, 10).r, 0.4F, 1e-5F);
    EXPECT_EQ(BattleRules::RampColor(a, b, 25), b);
    EXPECT_EQ(BattleRules::RampColor(a, b, 100), b);
    EXPECT_EQ(BattleRules::RampColor(a, b, 140), b);
}

TEST(BattleRules, HealthBarsFillAndTurnFromRedToGreen) {
    EXPECT_FLOAT_EQ(BattleRules::BarFill(50, 200.0F), 0.25F);
    EXPECT_FLOAT_EQ(BattleRules::BarFill(-5, 200.0F), 0.0F);
    EXPECT_FLOAT_EQ(BattleRules::BarFill(300, 200.0F), 1.0F);
    // An empty maximum gives an empty bar rather than a division by zero.
    EXPECT_FLOAT_EQ(BattleRules::BarFill(10, 0.0F), 0.0F);
    EXPECT_EQ(BattleRules::BarColor(0.0F), glm::vec4(1.0F, 0.0F, 0.0F, 1.0F));
    EXPECT_EQ(BattleRules::BarColor(1.0F), glm::vec4(0.0F, 1.0F, 0.0F, 1.0F));
    EXPECT_EQ(BattleRules::BarColor(0.5F), glm::vec4(0.5F, 0.5F, 0.0F, 1.0F));
}

TEST(BattleRules, TheCentreAimsAtTheFarthestPlane) {
    // Planes count from 0, so the farthest of 10 is 9. Angles run past 90, and 98 has to stay on
    // plane 0 instead of giving a negative index.
    const std::pair<float, int> cases[] = {{0.0F, 9}, {10.0F, 8}, {45.7F, 4}, {89.0F, 0}, {98.0F, 0}};
    for (auto [hit, plane] : cases) EXPECT_EQ(BattleRules::AimedPlane(10, hit), plane) << hit;
    EXPECT_EQ(BattleRules::AimedPlane(20, 0.0F), 19);
}

// A point thrown with the launch velocity under the same gravity comes back down to the target's
// height over the target, and leaves at 30 degrees.
TEST(BattleRules, TheLaunchComesDownOnTheTarget) {
    struct Case {
        glm::vec3 from, to;
        float gravity;
    };
    const Case cases[] = {{{0, 0, 5}, {0, 0, 60}, 9.81F},
                          {{0, 1.5F, 5}, {0, 0, 210}, 9.81F},
                          {{2, 0, 0}, {-3, 0, 40}, 20.0F},
                          {{0, 3, 0}, {0, 1, 100}, 9.81F}};
    for (const Case& c : cases) {
        const glm::vec3 v = BattleRules::LaunchVelocity(c.from, c.to, c.gravity);
        const float ground = glm::length(glm::vec2(v.x, v.z));
        // 0.57735 is the tangent of 30 degrees, the climb over the speed along the ground.
        EXPECT_NEAR(v.y / ground, 0.57735F, 1e-4F);
        // Time to fall back to the target's height: from + vy t - g t²/2 = to.
        const float h = c.from.y - c.to.y;
        // The larger root is the moment of coming down. In the first case the range is 55, so vy
        // is about 12.5 and t about 2.54 s, at 21.6 along the ground.
        const float t = (v.y + std::sqrt(v.y * v.y + 2.0F * c.gravity * h)) / c.gravity;
        const glm::vec3 land = c.from + glm::vec3(v.x, 0.0F, v.z) * t;
        EXPECT_NEAR(land.x, c.to.x, 0.01F);
        EXPECT_NEAR(land.z, c.to.z, 0.01F);
    }
}

}  // namespace

/*
 * Builds levels in a real Runtime from small templates whose Piece component records what each
 * stands for, then counts and locates the pieces under the controller. The fixture fills the
 * controller's template lists and runs one tick; build() then creates a level, ticks and returns
 * the pieces by kind. Tests steer the outcome through static values in GameRes and PrefsUtil, such
 * as the bonus countdown and the pickup count. Others call the controller or PickupRule directly,
 * without building anything.
 */
#include "engine/Runtime.h"
#include "engine/store/SettingsStore.h"
#include "level/ItemMap.h"
#include "level/LevelController.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Marks what a template built, so a level's pieces can be told apart.
struct Piece : engine::Component {
    // The key build() files this object under; modules carry the prefix "module:" so that count()
    // can total them whatever their name.
    std::string kind;
};

// The builder captures kind by value because the prefab can run it long after this function has
// returned.
engine::Prefab piece(const std::string& name, const std::string& kind) {
    return engine::Prefab(name, [kind](engine::GameObject& root) { root.addComponent<Piece>().kind = kind; });
}

// An anchored module gets a child at half its length as the spot for a pickup; otherwise
// anchorItem keeps its default and the module cannot hold one.
engine::Prefab module(const std::string& name, int length, bool anchored) {
    return engine::Prefab(name, [=](engine::GameObject& root) {
        root.addComponent<Piece>().kind = "module:" + name;
        auto& map = root.addComponent<ItemMap>();
        map.length = length;
        if (anchored) {
            engine::GameObject& anchor = root.scene().createObject("Anchor", &root);
            anchor.transform().setLocalPosition({1.0F, 1.0F, static_cast<float>(length) / 2.0F});
            map.anchorItem = engine::Handle<engine::GameObject>(anchor);
        }
    });
}

class LevelAssembly : public ::testing::Test {
protected:
    LevelAssembly() {
        std::string error;
        rt.setStore(engine::SettingsStore::open(dir.path() / "settings.sqlite", error));
        // Fixes the runtime's random sequence, so its draws repeat from run to run.
        rt.random().seed(11);
        engine::GameObject& obj = rt.scene().createObject("Level");
        level = &obj.addComponent<LevelController>();
        level->pathTemplate = piece("Path", "path");
        level->endgameBattle = piece("Arena", "arena");
        level->finalBonus = piece("Bonus", "bonus");
        level->keyItemTemplate = piece("Key", "key");
        level->giftItemTemplate = piece("Gift", "gift");
        // The list starts at index 0 but the names at 1: level 1 is expected to use "start1".
        for (int i = 1; i <= 5; ++i) level->startMap.push_back(module("start" + std::to_string(i), 40, true));
        level->modules = {module("a", 100, true), module("b", 150, false), module("c", 200, true)};
        level->bonusMap = {module("bonusA", 70, false), module("bonusB", 90, false)};
        rt.tick();  // the controller's own first build, out of the way of each test's
    }

    // Builds and settles the level: what it holds after the tick that retires the old one.
    std::multimap<std::string, glm::vec3> build(int number) {
        level->CreateLevel(number);
        rt.tick();
        std::multimap<std::string, glm::vec3> pieces;
        engine::Transform& t = level->transform();
        for (int i = 0; i < t.childCount(); ++i) {
            engine::GameObject& c = t.child(i).gameObject();
            // Only direct children carrying a Piece are kept, so anchors inside modules stay out.
            // The multimap keeps repeats, such as several path pieces.
            if (const Piece* p = c.getComponent<Piece>()) pieces.emplace(p->kind, c.transform().position());
        }
        return pieces;
    }

    static int count(const std::multimap<std::string, glm::vec3>& pieces, const std::string& prefix) {
        int n = 0;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test: "module:" matches "module:a", but "module:start" does not.
        for (const auto& [kind, pos] : pieces) n += kind.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    // Declared before the runtime so that it is destroyed after it: the directory outlives the
    // settings store opened inside it.
    TempDir dir;
    engine::Runtime rt;
    LevelController* level = nullptr;
};

TEST_F(LevelAssembly, ModuleCountsGrowWithTheLevel) {
    // The pairs sit on both sides of each step, at 20 and at 40; 500 shows that the count stays at
    // 5.
    const std::pair<int, int> cases[] = {{1, 3}, {19, 3}, {20, 4}, {39, 4}, {40, 5}, {500, 5}};
    for (auto [lvl, n] : cases) EXPECT_EQ(LevelController::GetNumItemMap(lvl), n) << lvl;
}

TEST_F(LevelAssembly, FirstLevelsAreTheirOwnStartModuleThenRandomRegularOnes) {
    for (int lvl = 1; lvl <= 5; ++lvl) {
        const auto pieces = build(lvl);
        EXPECT_EQ(count(pieces, "module:"), 1);
        EXPECT_EQ(pieces.count("module:start" + std::to_string(lvl)), 1U);
        // A lead of 20 before the module plus its length of 40 makes 60; the arena stands 30
        // beyond that, at 90.
        EXPECT_EQ(level->mapLength, 60);
        EXPECT_EQ(pieces.find("arena")->second, glm::vec3(0, 0, 90));
        EXPECT_EQ(count(pieces, "path"), 3);
    }
    const auto sixth = build(6);
    EXPECT_EQ(count(sixth, "module:"), 3);
    EXPECT_EQ(count(sixth, "module:start"), 0);
    EXPECT_EQ(level->currentLevel.size(), 3U);
    // The same lead of 20, to which the length of each chosen module is added.
    int expected = 20;
    for (const engine::Prefab* m : level->currentLevel) {
        expected += m->name() == "a" ? 100 : m->name() == "b" ? 150 : 200;
    }
    EXPECT_EQ(level->mapLength, expected);
}

TEST_F(LevelAssembly, ABonusLevelIsOneBonusModuleWithThePlatformRightAtItsEnd) {
    // At -1 the next build is a bonus level, even for level 4, which otherwise gets its start
    // module.
    PrefsUtil::memBonus = -1;
    const auto pieces = build(4);
    EXPECT_EQ(count(pieces, "module:bonus"), 1);
    EXPECT_EQ(count(pieces, "module:"), 1);
    EXPECT_EQ(pieces.count("arena"), 0U);
    ASSERT_EQ(pieces.count("bonus"), 1U);
    EXPECT_EQ(pieces.find("bonus")->second.z, static_cast<float>(level->mapLength));
    EXPECT_EQ(count(pieces, "key") + count(pieces, "gift"), 0);  // bonus modules have no anchors here
}

TEST_F(LevelAssembly, NoPickupsBeforeLevelThree) {
    PrefsUtil::countKeyGift = 3;  // would make the first eligible module certain
    for (int lvl = 1; lvl <= 2; ++lvl) {
        GameRes::Level = lvl;
        for (int i = 0; i < 20; ++i) {
            const auto pieces = build(lvl);
            EXPECT_EQ(count(pieces, "key") + count(pieces, "gift"), 0);
        }
    }
}

TEST_F(LevelAssembly, ACountOfThreeMakesTheFirstEligibleModuleCertainAndResetsIt) {
    GameRes::Level = 3;
    PrefsUtil::countKeyGift = 3;
    const auto pieces = build(3);
    EXPECT_EQ(count(pieces, "key") + count(pieces, "gift"), 1);
    EXPECT_EQ(PrefsUtil::countKeyGift, 0);
    // The pickup stands on the start module's anchor.
    const auto item = pieces.count("key") == 1 ? pieces.find("key") : pieces.find("gift");
    // The module begins after the lead of 20 and its anchor lies 40 / 2 further in, which gives z
    // = 40.
    EXPECT_EQ(item->second, glm::vec3(1.0F, 1.0F, 40.0F));
}

TEST_F(LevelAssembly, PickupOddsAndTheirOnePerLevelLimits) {
    GameRes::Level = 10;
    // With one anchored template to draw from, all three modules of a level 10 build can hold a
    // pickup.
    level->modules = {module("a", 100, true)};
    int firstPickups = 0;
    int gifts = 0;
    int levelsWithBoth = 0;
    // Over 2000 levels the measured share has a standard deviation of about 0.01, so the tolerance
    // of 0.04 below is roughly four of them.
    constexpr int kBuilds = 2000;
    for (int i = 0; i < kBuilds; ++i) {
        const auto pieces = build(10);
        const int keys = count(pieces, "key");
        const int giftCount = count(pieces, "gift");
        ASSERT_LE(keys, 1);
        ASSERT_LE(giftCount, 1);
        if (keys + giftCount > 0) ++firstPickups;
        gifts += giftCount;
        if (keys == 1 && giftCount == 1) ++levelsWithBoth;
    }
    // Three eligible modules at 10 % each: about 27 % of levels get a pickup.
    EXPECT_NEAR(firstPickups / static_cast<double>(kBuilds), 1.0 - 0.9 * 0.9 * 0.9, 0.04);
    EXPECT_GT(gifts, 0);
    EXPECT_GT(levelsWithBoth, 0);
    EXPECT_EQ(PrefsUtil::countKeyGift, 0);
}

TEST(PickupRule, Thresholds) {
    EXPECT_EQ(PickupRule::firstThreshold(30, 0), 9);
    EXPECT_EQ(PickupRule::firstThreshold(30, 2), 23);
    // A count of 3 lifts the threshold to 100, which is what makes a pickup certain.
    EXPECT_EQ(PickupRule::firstThreshold(30, 3), 100);
    EXPECT_EQ(PickupRule::giftAfterKeyThreshold(10, 0), 4);
    // 50 is the last roll that gives a gift and 51 the first that gives a key.
    EXPECT_EQ(PickupRule::firstKind(50), PickupRule::Choice::Gift);
    EXPECT_EQ(PickupRule::firstKind(51), PickupRule::Choice::Key);
}

TEST_F(LevelAssembly, FinishingLevelsAdvancesTheScheduleAndTheBoss) {
    GameRes::Level = 2;
    level->FinishLevel();
    EXPECT_EQ(GameRes::Level, 3);
    EXPECT_EQ(PrefsUtil::CurrentEnemyEquip, 1);
    EXPECT_EQ(PrefsUtil::memBonus, -2);
    // Plants a value so that its reset to -1 by the next finished level can be seen.
    PrefsUtil::maxCurrentDamageEnemy = 50;
    level->FinishLevel();
    EXPECT_EQ(GameRes::Level, 4);
    EXPECT_EQ(PrefsUtil::CurrentEnemyEquip, 1);
    EXPECT_EQ(PrefsUtil::memBonus, -1);
    EXPECT_EQ(PrefsUtil::maxCurrentDamageEnemy, -1);
    PrefsUtil::maxCurrentHealthEnemy = 80;
    // Finishing a bonus leaves the level number alone, takes the countdown from -1 back to -2 and
    // clears the boss's health figure.
    level->FinishBonus();
    EXPECT_EQ(GameRes::Level, 4);
    EXPECT_EQ(PrefsUtil::memBonus, -2);
    EXPECT_EQ(PrefsUtil::maxCurrentHealthEnemy, -1);
}

TEST_F(LevelAssembly, TheBossCatchesUpWithThePlayersUpgradesInThirds) {
    PrefsUtil::LevelHealth = 7;
    PrefsUtil::EnemyLevelHealth = 1;
    // The gap of 7 - 1 = 6 is split into steps of 2. The first finish only sets the step; the next
    // three raise the boss to 3, 5 and 7, where the step drops to 0 and the level stays.
    const std::pair<int, int> steps[] = {{1, 2}, {3, 2}, {5, 2}, {7, 0}, {7, 0}};
    for (auto [levelAfter, deltaAfter] : steps) {
        level->FinishLevel();
        EXPECT_EQ(PrefsUtil::EnemyLevelHealth, levelAfter);
        EXPECT_EQ(PrefsUtil::EnemyLevelHealthDelta, deltaAfter);
    }
    PrefsUtil::LevelAttack = 2;
    PrefsUtil::EnemyLevelAttack = 0;
    PrefsUtil::EnemyLevelAttackDelta = 0;
    level->FinishLevel();
    // A third of a gap of 2 is less than one, yet the step must be 1, or the boss would never
    // close a small gap.
    EXPECT_EQ(PrefsUtil::EnemyLevelAttackDelta, 1);
}

}  // namespace

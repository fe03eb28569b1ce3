/*
 * Builds a track from prefab modules and updates the stored progress when a level or bonus ends.
 * CreateLevel() chooses the modules, then GenMap() lays them end to end along +z and asks
 * DecidePickup() what each anchor receives. The finish methods only change stored values; the next
 * CreateLevel() acts on them. PrefsUtil::memBonus links the two: anything above -2 selects a bonus
 * map.
 */
#include "level/LevelController.h"

#include "engine/scene/Scene.h"
#include "level/ItemMap.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"

namespace {

// The boss's level catches up with the player's upgrade level in steps of a third of it.
void catchUp(const IntPref& enemyLevel, const IntPref& enemyDelta, int playerLevel) {
    // One call sets the step and later calls apply it. With the player at 9 and the enemy at 5,
    // the first call stores a step of 3, the second gives 8, and the third reaches 11, is cut to 9
    // and clears the step.
    if (enemyDelta >= 1) {
        enemyLevel = enemyLevel + enemyDelta;
        if (enemyLevel >= playerLevel) {
            enemyLevel = playerLevel;
            enemyDelta = 0;
        }
    } else if (enemyLevel < playerLevel) {
        const int step = playerLevel / 3;
        // Integer division gives 0 or 1 for player levels below 6; the floor of 1 keeps the enemy
        // moving.
        enemyDelta = step <= 1 ? 1 : step;
    }
}

}  // namespace

void LevelController::Start() { CreateLevel(GameRes::Level); }

int LevelController::GetNumItemMap(int level) {
    if (level < 20) return 3;
    if (level <= 39) return 4;
    return 5;
}

const ItemMap* LevelController::templateOf(const engine::Prefab& prefab) {
    return prefab.preview(scene()).getComponent<ItemMap>();
}

void LevelController::CreateLevel(int level) {
    // Holds pointers into the prefab vectors, so those must not grow or shrink while this list is
    // in use.
    currentLevel = {};
    engine::Random& random = engine::Runtime::current().random();
    if (PrefsUtil::memBonus > -2) {
        if (!bonusMap.empty()) {
            currentLevel.push_back(&bonusMap[static_cast<std::size_t>(random.range(0, static_cast<int>(bonusMap.size())))]);
        }
    } else if (level >= 1 && startMap.size() >= static_cast<std::size_t>(level)) {
        // Level 1 takes the first start map. With five of them, level 6 is the first to be drawn
        // from the modules.
        currentLevel.push_back(&startMap[static_cast<std::size_t>(level - 1)]);
    } else if (!modules.empty()) {
        for (int i = GetNumItemMap(level); i > 0; --i) {
            // Each draw is independent, so a module can occur more than once in a level.
            currentLevel.push_back(&modules[static_cast<std::size_t>(random.range(0, static_cast<int>(modules.size())))]);
        }
    }
    if (currentLevel.empty()) {
        // The content always provides modules; without them the level is its run-up alone.
        engine::Log::error("LevelController: no track modules for level {}", level);
    }
    GenMap();
}

PickupRule::Choice LevelController::DecidePickup(bool& keyPlaced, bool& giftPlaced) {
    using Choice = PickupRule::Choice;
    // A map gets at most one key and one gift. A gift ends the search, while a key leaves a later
    // anchor the chance of a gift.
    if (giftPlaced) return Choice::None;
    engine::Random& random = engine::Runtime::current().random();
    if (keyPlaced) {
        const int r = random.range(0, 100);
        if (r > PickupRule::giftAfterKeyThreshold(PrefsUtil::PerGetOnlyKeyOrGift, PrefsUtil::countKeyGift)) {
            return Choice::None;
        }
        giftPlaced = true;
        return Choice::Gift;
    }
    const int r = random.range(0, 100);
    if (r > PickupRule::firstThreshold(PrefsUtil::PerGetKeyAndGift, PrefsUtil::countKeyGift)) return Choice::None;
    // Reset only when the first pickup is granted; a failed roll leaves the count as it was.
    PrefsUtil::countKeyGift = 0;
    const Choice kind = PickupRule::firstKind(random.range(0, 100));
    (kind == Choice::Gift ? giftPlaced : keyPlaced) = true;
    return kind;
}

void LevelController::GenMap() {
    engine::Scene& s = scene();
    engine::Transform& self = transform();
    // Counts down so that the indices still to visit stay right whether or not destroy() shortens
    // the child list at once.
    for (int i = self.childCount() - 1; i >= 0; --i) s.destroy(self.child(i).gameObject());
    if (pathTemplate) {
        for (float z : {-10.0F, 0.0F, 10.0F}) pathTemplate.instantiate(s, &self, {0.0F, 0.0F, z});
    }
    bool keyPlaced = false;
    bool giftPlaced = false;
    // Start of the first module. Lengths of 30 and 40 put modules at 20 and 50 and make mapLength
    // 90; the bonus finish then stands at 90, the battle at 120.
    int z = 20;
    for (const engine::Prefab* module : currentLevel) {
        engine::GameObject& copy = module->instantiate(s, &self, {0.0F, 0.0F, static_cast<float>(z)});
        const ItemMap* placed = copy.getComponent<ItemMap>();
        // Taken from the placed copy and not the template, since the pickup belongs where this
        // copy's anchor stands.
        const engine::GameObject* anchor = placed != nullptr ? placed->anchorItem.get() : nullptr;
        if (anchor != nullptr && GameRes::Level >= 3) {
            const PickupRule::Choice choice = DecidePickup(keyPlaced, giftPlaced);
            const engine::Prefab& pickup = choice == PickupRule::Choice::Gift ? giftItemTemplate : keyItemTemplate;
            if (choice != PickupRule::Choice::None && pickup) {
                engine::GameObject& item = pickup.instantiate(s, &self, anchor->transform().position());
                item.transform().setLocalScale({1.0F, 1.0F, 1.0F});
            }
        }
        const ItemMap* info = templateOf(*module);
        z += info != nullptr ? info->length : 0;
    }
    mapLength = z;
    const float end = static_cast<float>(mapLength);
    if (PrefsUtil::memBonus > -2) {
        if (finalBonus) finalBonus.instantiate(s, &self, {0.0F, 0.0F, end});
    } else if (endgameBattle) {
        endgameBattle.instantiate(s, &self, {0.0F, 0.0F, end + 30.0F});
    }
}

void LevelController::FinishLevel() {
    // Raised first, because the checks below use the new level: finishing level 2 advances the
    // enemy's equipment, and finishing level 3 makes the next map a bonus.
    GameRes::Level = GameRes::Level + 1;
    PrefsUtil::maxCurrentDamageEnemy = -1;
    PrefsUtil::maxCurrentHealthEnemy = -1;
    catchUp(PrefsUtil::EnemyLevelHealth, PrefsUtil::EnemyLevelHealthDelta, PrefsUtil::LevelHealth);
    catchUp(PrefsUtil::EnemyLevelAttack, PrefsUtil::EnemyLevelAttackDelta, PrefsUtil::LevelAttack);
    const int level = GameRes::Level;
    if (level >= 2 && level % 3 == 0) PrefsUtil::CurrentEnemyEquip = PrefsUtil::CurrentEnemyEquip + 1;
    if (level >= 2 && level % 3 == 1) PrefsUtil::memBonus = -1;
}

void LevelController::FinishBonus() {
    PrefsUtil::maxCurrentDamageEnemy = -1;
    PrefsUtil::maxCurrentHealthEnemy = -1;
    // Back to the value that fails the bonus test. GameRes::Level is left alone, so a bonus run
    // does not count as a level.
    PrefsUtil::memBonus = -2;
}

#pragma once

#include "core/Singleton.h"
#include "engine/scene/Prefab.h"
#include "level/PickupRule.h"

#include <vector>

class ItemMap;

// Builds a level's track out of module templates, scatters at most one key and one gift over it,
// puts the boss arena or the bonus platform at its end, and advances the level and the boss's
// growth after each finished level. Everything a build creates is a child of this object.
class LevelController final : public Singleton<LevelController> {
public:
    engine::Prefab pathTemplate;
    engine::Prefab endgameBattle;
    engine::Prefab finalBonus;
    engine::Prefab keyItemTemplate;
    engine::Prefab giftItemTemplate;
    std::vector<engine::Prefab> modules;
    std::vector<engine::Prefab> bonusMap;
    std::vector<engine::Prefab> startMap;
    // The modules of the level being built, in track order; they point into the lists above.
    std::vector<const engine::Prefab*> currentLevel;
    // z of the end of the last module; the track gauge divides by it.
    int mapLength = 0;

    void Start() override;
    void CreateLevel(int level);
    static int GetNumItemMap(int level);
    void FinishLevel();
    void FinishBonus();

private:
    void GenMap();
    // Decides one eligible module's pickup and updates the level's flags.
    PickupRule::Choice DecidePickup(bool& keyPlaced, bool& giftPlaced);
    const ItemMap* templateOf(const engine::Prefab& prefab);
};

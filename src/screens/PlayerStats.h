#pragma once

#include "core/Singleton.h"
#include "screens/Stats.h"

#include <string>

// The one place that pays and spends coins, and owner of the three upgradeable stats and the
// menu's counters. Buying upgrades and skins arrives with the upgrade screens.
class PlayerStats final : public Singleton<PlayerStats> {
public:
    Stats levelHealth;
    Stats levelAttack;
    Stats levelGoldBonus;
    // 1 when a gift pickup was collected in the running level; lives only for this run.
    int currentSurpriseGift = 0;

    void Awake() override;

    void UpdateStat();
    void LoadStats() { UpdateStat(); }
    void UpdateDisplay();
    void AddGold(int amount, const std::string& reason);
    void SpendGold(int amount, const std::string& reason);

    // The stat formulas over a stored upgrade level (1 and up).
    static Stats attackStats(int level);
    static Stats healthStats(int level);
    static Stats goldBonusStats(int level);
};

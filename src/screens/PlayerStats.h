#pragma once

#include "core/Singleton.h"
#include "screens/Stats.h"

#include <string>
#include <vector>

class UpgradeButton;

// The one place that pays and spends coins and grants skins, and owner of the three upgradeable
// stats, their prices and the menu's counters.
class PlayerStats final : public Singleton<PlayerStats> {
public:
    Stats levelHealth;
    Stats levelAttack;
    Stats levelGoldBonus;
    // 1 when a gift pickup was collected in the running level; lives only for this run.
    int currentSurpriseGift = 0;
    // The skin last equipped or unlocked in this run.
    std::string currentCostumeItem;
    std::string skinOwned;
    std::vector<std::string> listSkinOwned;
    // The stat last bought with coins in this run: 0 none (also after a video-paid one), 1 attack,
    // 2 health, 3 gold bonus. After a coin purchase, unaffordable buttons stay pressable for a video.
    int currentStatsUpgrade = 0;

    void Awake() override;

    void UpdateStat();
    void LoadStats() { UpdateStat(); }
    void UpdateDisplay();
    void AddGold(int amount, const std::string& reason);
    void SpendGold(int amount, const std::string& reason);
    void UpgradeAttack();
    void UpgradeHealth();
    void UpgradeGoldBonus();
    void EquipSkin(const std::string& name);
    void UnlockSkin(const std::string& name);
    std::vector<std::string> LoadskinOwned();
    // True when the skin is not owned yet and may still be given.
    bool CheckItem(const std::string& name) const;
    // Draws skin names "head1" to "head11" until one is not owned, counting each draw in `draws`;
    // "" once `draws` reaches `maxDraws`.
    std::string DrawSkinNotOwned(int& draws, int maxDraws) const;

    static constexpr int kSkinCount = 11;

    // The stat formulas over a stored upgrade level (1 and up).
    static Stats attackStats(int level);
    static Stats healthStats(int level);
    static Stats goldBonusStats(int level);
    // Owned skins are stored as slots of 6 characters (UTF-8 code points) filled with "+"; a
    // partial slot is ignored.
    static std::vector<std::string> parseSkinSlots(const std::string& stored);
    static std::string skinSlot(const std::string& name);

private:
    struct Upgrade;
    void Buy(const Upgrade& upgrade);
};

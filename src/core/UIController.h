#pragma once

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class ChestRewardPanel;
class LosePanel;
class PrizePanel;
class SurpriseGiftPanel;
class UpgradeButton;

// The screen controller: switches between the menu, the in-game HUD, the battle HUD and the end
// screens, computes the level reward, and routes the player back to the menu through the gift and
// chest screens. Every reference is wired by the scene.
class UIController final : public Singleton<UIController> {
public:
    engine::Handle<engine::GameObject> menuPanel;
    engine::Handle<engine::GameObject> ingamePanel;
    engine::Handle<engine::GameObject> battlePanel;
    engine::Handle<PrizePanel> prizePanel;
    engine::Handle<LosePanel> losePanel;
    engine::Handle<SurpriseGiftPanel> surpriseGift;
    engine::Handle<ChestRewardPanel> chestRewardPanel;
    engine::Handle<engine::Text> coinDisplay;
    // Its parent object is the key counter's container, which the prize screen hides.
    engine::Handle<engine::Text> keyDisplay;
    std::vector<engine::Handle<engine::Text>> levelDisplay;
    engine::Handle<engine::GameObject> playerBarObject;
    engine::Handle<engine::GameObject> enemyBarObject;
    engine::Handle<engine::Image> progressBarLevel;
    engine::Handle<engine::Image> progressBarPower;
    engine::Handle<engine::Image> enemyBar;
    engine::Handle<engine::Image> playerBar;
    engine::Handle<engine::Text> hpPlayerText;
    engine::Handle<engine::Text> hpEnemyText;
    engine::Handle<UpgradeButton> atkUpgradeBtn;
    engine::Handle<UpgradeButton> healthUpgradeBtn;
    engine::Handle<UpgradeButton> goldUpgradeBtn;
    engine::Handle<engine::Button> slapBtn;
    engine::Handle<engine::Button> clickToStartBtn;
    std::vector<engine::Handle<engine::Button>> openBonusGiftPanelBtn;
    std::vector<engine::Handle<engine::Button>> backToMenuWithCheck;
    engine::Handle<engine::Button> otherGameBtn;

    void Awake() override;
    void Start() override;

    void OpenMenuUI(bool reloadMap);
    // The menu is up (under any popup of its own); the character poses for it meanwhile.
    bool IsMenuShown() const;
    void OpenInGame();
    void OpenBattleUI();
    void OpenEndGamePrizePanel(bool isWin, double bonusWin, int bonusCoin);
    void OpenUIFailLevel();
    void ReloadMap();

    // The end-of-level coin reward for a stored level and gold-bonus value; a loss pays 60 %.
    static int LevelReward(int level, int goldBonus, bool isWin);
    // Writes the stored key count into the key counter.
    void RefreshKeyCounter();

private:
    void CheckGiftAndChestReward();
    void OnOpenBonusGiftPanel();
    void OnClickOtherGame();
    void GetPromoGame();

    // When (ms) a promoted game was last taken; 0 = none yet in this run.
    std::int64_t timeShoPromogame = 0;
};

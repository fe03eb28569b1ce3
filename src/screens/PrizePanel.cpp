#include "screens/PrizePanel.h"

#include "core/UIController.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "screens/PlayerStats.h"

int PrizePanel::payout(int reward, double multiplier, int coins) {
    if (multiplier > 0.0) return static_cast<int>(multiplier * reward + coins);
    return reward;
}

void PrizePanel::SetReward(int reward, double multiplier, int coins, bool isWin) {
    if (UIController* ui = UIController::Instance()) {
        if (engine::Text* keys = ui->keyDisplay.get()) {
            if (engine::GameObject* container = keys->gameObject().parent()) container->setActive(false);
        }
    }
    totalReward = reward;
    bonusWin = multiplier;
    bonusCoin = coins;
    const int paid = payout(reward, multiplier, coins);
    if (PlayerStats* stats = PlayerStats::Instance()) stats->AddGold(paid, multiplier > 0.0 ? "EndLevelWin" : "EndLevelLose");
    adRewardBonus = paid * 3;
    if (engine::Text* title = titleHeader.get()) title->text = isWin ? "VICTORY" : "DEFEAT";
    if (engine::Text* prize = prizeText.get()) prize->text = "+" + std::to_string(paid);
}

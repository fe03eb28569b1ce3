#include "screens/PlayerStats.h"

#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/UpgradeButton.h"

#include <fmt/format.h>

namespace {

void refresh(UpgradeButton* b, const Stats& stat, int storedLevel, int gold) {
    if (b == nullptr) return;
    if (engine::Text* price = b->price.get()) price->text = std::to_string(stat.coinRequire);
    if (engine::Text* level = b->level.get()) level->text = fmt::format("Level {}", storedLevel);
    const bool affordable = stat.coinRequire <= gold;
    if (engine::GameObject* o = b->AdIcon.get()) o->setActive(!affordable);
    if (engine::GameObject* o = b->notifUpgrade.get()) o->setActive(false);
    if (engine::GameObject* o = b->disableBtn.get()) o->setActive(!affordable);
    if (engine::Button* button = b->button.get()) button->setInteractable(affordable);
}

}  // namespace

Stats PlayerStats::attackStats(int level) { return {100 * level + 100, 15 * level + 85}; }
Stats PlayerStats::healthStats(int level) { return {100 * level + 100, 25 * level + 75}; }
Stats PlayerStats::goldBonusStats(int level) { return {100 * level + 100, level + 10}; }

void PlayerStats::Awake() { UpdateStat(); }

void PlayerStats::UpdateStat() {
    levelAttack = attackStats(PrefsUtil::LevelAttack);
    levelHealth = healthStats(PrefsUtil::LevelHealth);
    levelGoldBonus = goldBonusStats(PrefsUtil::LevelGoldBonus);
    UpdateDisplay();
}

void PlayerStats::UpdateDisplay() {
    UIController* ui = UIController::Instance();
    if (ui == nullptr) return;
    const int gold = GameRes::Gold;
    refresh(ui->atkUpgradeBtn.get(), levelAttack, PrefsUtil::LevelAttack, gold);
    refresh(ui->goldUpgradeBtn.get(), levelGoldBonus, PrefsUtil::LevelGoldBonus, gold);
    refresh(ui->healthUpgradeBtn.get(), levelHealth, PrefsUtil::LevelHealth, gold);
    if (engine::Text* coins = ui->coinDisplay.get()) coins->text = std::to_string(gold);
    if (engine::Text* keys = ui->keyDisplay.get()) keys->text = std::to_string(static_cast<int>(PrefsUtil::CurrentKey));
}

void PlayerStats::AddGold(int amount, const std::string& reason) {
    GameRes::AddGold(amount, reason);
    UpdateDisplay();
}

void PlayerStats::SpendGold(int amount, const std::string& reason) {
    GameRes::AddGold(-amount, reason);
    UpdateDisplay();
}

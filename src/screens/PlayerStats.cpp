/*
 * Keeps the upgrade stats, the coin display and the list of owned skins in step with the stored
 * preferences. The three upgrade buttons lead to Buy, which pays with coins or a video, raises the
 * stored level and calls UpdateStat to recompute the stats and redraw the menu. Skins are kept as
 * one string of fixed-width slots: UnlockSkin appends to it, and LoadskinOwned parses it into the
 * list that CheckItem and DrawSkinNotOwned search. Awake has to load that list before a skin is
 * drawn or unlocked.
 */
#include "screens/PlayerStats.h"

#include "ads/AdsHelper.h"
#include "core/AudioManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/UpgradeButton.h"
#include "telemetry/FIRhelper.h"

#include <fmt/format.h>

#include <string_view>

// One of the three stats as the upgrade flow sees it.
struct PlayerStats::Upgrade {
    // Refers to the stored preference itself, so assigning through it changes the saved level. The
    // member pointers below let one Buy serve all three stats.
    const IntPref& storedLevel;
    Stats PlayerStats::*stat;
    engine::Handle<UpgradeButton> UIController::*button;
    const char* placement;  // also the spend reason
    int statId;
};

namespace {

// A slot holds 6 characters, and a character is a UTF-8 code point: a name with a letter of several
// bytes still fills exactly one slot, so the skin after it is read whole. For ASCII names a
// character is a byte, which keeps the lists already stored on players' devices as they are.
constexpr std::size_t kSkinSlot = 6;

// Where the character starting at `at` ends. A byte that is not a UTF-8 continuation byte starts a
// character, so text that is not valid UTF-8 still counts one character per stray byte and is
// never read past its end.
std::size_t nextCharacter(std::string_view text, std::size_t at) {
    // Steps at least one byte, so loops built on this always end; `at` must be inside the text. A
    // two-byte letter such as C3 A9 at 0 gives 2, because A9 has the top bits 10 of a continuation
    // byte.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U) ++at;
    return at;
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = nextCharacter(text, at)) ++count;
    return count;
}

void playUpgradeFx(UpgradeButton* b) {
    if (b == nullptr) return;
    if (engine::ParticleEffect* fx = b->upgradeFX.get()) fx->Play();
}

void refreshTexts(UpgradeButton* b, const Stats& stat, int storedLevel) {
    if (b == nullptr) return;
    if (engine::Text* price = b->price.get()) price->text = std::to_string(stat.coinRequire);
    if (engine::Text* level = b->level.get()) level->text = fmt::format("Level {}", storedLevel);
}

void setInteractable(UpgradeButton* b, bool interactable) {
    if (b == nullptr) return;
    if (engine::Button* button = b->button.get()) button->setInteractable(interactable);
}

}  // namespace

// Level 1 gives {200, 100} for attack and for health, and {200, 11} for the gold bonus; the first
// number follows the same formula in all three.
Stats PlayerStats::attackStats(int level) { return {100 * level + 100, 15 * level + 85}; }
Stats PlayerStats::healthStats(int level) { return {100 * level + 100, 25 * level + 75}; }
Stats PlayerStats::goldBonusStats(int level) { return {100 * level + 100, level + 10}; }

void PlayerStats::Awake() {
    if (UIController* ui = UIController::Instance()) {
        const std::pair<UpgradeButton*, void (PlayerStats::*)()> handlers[] = {
            {ui->atkUpgradeBtn.get(), &PlayerStats::UpgradeAttack},
            {ui->healthUpgradeBtn.get(), &PlayerStats::UpgradeHealth},
            {ui->goldUpgradeBtn.get(), &PlayerStats::UpgradeGoldBonus},
        };
        // Not a structured binding: a lambda may not capture one in every compiler the game builds with.
        for (const auto& entry : handlers) {
            engine::Button* button = entry.first != nullptr ? entry.first->button.get() : nullptr;
            const auto handler = entry.second;
            if (button != nullptr) button->addListener(*this, [this, handler] { (this->*handler)(); });
        }
    }
    UpdateStat();
    LoadskinOwned();
}

// The stats are copies computed from the stored levels, and Buy charges the price in the copy.
// Call this after each change of a level, or the old price stays in force.
void PlayerStats::UpdateStat() {
    levelAttack = attackStats(PrefsUtil::LevelAttack);
    levelHealth = healthStats(PrefsUtil::LevelHealth);
    levelGoldBonus = goldBonusStats(PrefsUtil::LevelGoldBonus);
    UpdateDisplay();
}

void PlayerStats::UpdateDisplay() {
    UIController* ui = UIController::Instance();
    if (ui == nullptr) return;
    UpgradeButton* attack = ui->atkUpgradeBtn.get();
    UpgradeButton* health = ui->healthUpgradeBtn.get();
    UpgradeButton* gold = ui->goldUpgradeBtn.get();
    refreshTexts(attack, levelAttack, PrefsUtil::LevelAttack);
    refreshTexts(gold, levelGoldBonus, PrefsUtil::LevelGoldBonus);
    refreshTexts(health, levelHealth, PrefsUtil::LevelHealth);
    const int coins = GameRes::Gold;
    if (engine::Text* t = ui->coinDisplay.get()) t->text = std::to_string(coins);
    ui->RefreshKeyCounter();
    // First every button is set as affordable; the loop after it then changes only those the coins
    // do not cover. This also clears what an earlier refresh left behind.
    for (UpgradeButton* b : {attack, health, gold}) {
        if (b == nullptr) continue;
        engine::setShown(b->AdIcon, false);
        engine::setShown(b->notifUpgrade, false);
        engine::setShown(b->disableBtn, false);
        setInteractable(b, true);
    }
    const std::pair<UpgradeButton*, const Stats*> stats[] = {
        {attack, &levelAttack}, {health, &levelHealth}, {gold, &levelGoldBonus}};
    for (auto [b, stat] : stats) {
        // A price equal to the coins counts as affordable, matching the test in Buy.
        if (b == nullptr || stat->coinRequire <= coins) continue;
        engine::setShown(b->AdIcon, true);
        engine::setShown(b->notifUpgrade, false);
        engine::setShown(b->disableBtn, true);
        setInteractable(b, false);
        // The ad icon stays on, but the button can be pressed again, and since the coins fall
        // short Buy takes its video branch.
        if (currentStatsUpgrade != 0) {
            setInteractable(b, true);
            engine::setShown(b->disableBtn, false);
        }
    }
}

void PlayerStats::AddGold(int amount, const std::string& reason) {
    GameRes::AddGold(amount, reason);
    UpdateDisplay();
}

// Does not check the balance; the caller does that first, as Buy does.
void PlayerStats::SpendGold(int amount, const std::string& reason) {
    GameRes::AddGold(-amount, reason);
    UpdateDisplay();
}

void PlayerStats::Buy(const Upgrade& upgrade) {
    UIController* ui = UIController::Instance();
    UpgradeButton* button = ui != nullptr ? (ui->*upgrade.button).get() : nullptr;
    const Stats stat = this->*upgrade.stat;
    if (GameRes::Gold >= stat.coinRequire) {
        playUpgradeFx(button);
        SpendGold(stat.coinRequire, upgrade.placement);
        if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("Upgrade", 1.0F);
        upgrade.storedLevel = upgrade.storedLevel + 1;
        // Set before UpdateStat, whose redraw reads it. With 250 coins at level 1, a purchase
        // costs 200 and leaves 50; level 2 then costs 300, so the button shows the ad icon yet
        // stays pressable.
        currentStatsUpgrade = upgrade.statId;
        UpdateStat();
        return;
    }
    auto* ads = zentro::sdk::AdsHelper::Instance();
    if (ads == nullptr || !ads->isGift4Show(true)) return;
    // The video can outlast this object and the button, so the callback holds handles and looks
    // them up again when it runs.
    engine::Handle<PlayerStats> self(this);
    engine::Handle<UpgradeButton> target(button);
    // The callback captures the preference, not the Upgrade argument, which is a temporary of the
    // calling method and is gone once Buy has returned.
    const IntPref& level = upgrade.storedLevel;
    ads->showGift(upgrade.placement, [self, target, &level](zentro::sdk::AD_State state) {
        PlayerStats* stats = self.get();
        if (stats == nullptr || state != zentro::sdk::AD_State::AD_REWARD_OK) return;
        zentro::sdk::FIRhelper::logEvent("button_upgrade_coin_click");
        if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("Upgrade", 1.0F);
        playUpgradeFx(target.get());
        level = level + 1;
        // Back to 0 before the redraw, so buttons the coins do not cover are disabled until the
        // next coin purchase.
        stats->currentStatsUpgrade = 0;
        stats->UpdateStat();
    });
}

void PlayerStats::UpgradeAttack() {
    Buy({PrefsUtil::LevelAttack, &PlayerStats::levelAttack, &UIController::atkUpgradeBtn, "UpgradeAtk", 1});
}

void PlayerStats::UpgradeHealth() {
    Buy({PrefsUtil::LevelHealth, &PlayerStats::levelHealth, &UIController::healthUpgradeBtn, "UpgradeHP", 2});
}

void PlayerStats::UpgradeGoldBonus() {
    Buy({PrefsUtil::LevelGoldBonus, &PlayerStats::levelGoldBonus, &UIController::goldUpgradeBtn, "UpgradeGold", 3});
}

// Only wears the skin: it does not add the name to the owned list. Without a player in the scene
// the choice is still stored.
void PlayerStats::EquipSkin(const std::string& name) {
    currentCostumeItem = name;
    // Re-wearing the stored skin (every level reset does) writes nothing: a store holds only what
    // the player changed.
    if (PrefsUtil::CurrentSkinUse.get() != name) PrefsUtil::CurrentSkinUse = name;
    if (PlayerManager* player = PlayerManager::Instance()) player->EquipHead(name);
}

// "head1" becomes "head1+", while "head11" already fills its slot. A longer name comes back uncut
// and would shift the slots after it, so names must have at most 6 characters and no "+" of their
// own.
std::string PlayerStats::skinSlot(const std::string& name) {
    std::string slot = name;
    const std::size_t characters = characterCount(name);
    if (characters < kSkinSlot) slot.append(kSkinSlot - characters, '+');
    return slot;
}

// Appends without looking for a duplicate, so callers make sure the skin is not owned yet.
void PlayerStats::UnlockSkin(const std::string& name) {
    currentCostumeItem = name;
    const std::string slot = skinSlot(name);
    // Cuts the padding off again; with no "+" in the slot, find returns npos and the whole name is
    // kept.
    PrefsUtil::CurrentSkinUse = slot.substr(0, slot.find('+'));
    // Builds on the string in memory, which must already hold the stored list, since the result
    // overwrites the preference. The reload below makes CheckItem see the new skin at once.
    skinOwned = skinOwned + slot;
    PrefsUtil::SkinOwned = skinOwned;
    LoadskinOwned();
}

// Counts in characters but cuts in bytes: "head1+head11" yields "head1" and "head11", and a
// trailing "hea" is dropped.
std::vector<std::string> PlayerStats::parseSkinSlots(const std::string& stored) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start < stored.size()) {
        std::size_t end = start;
        std::size_t characters = 0;
        for (; characters < kSkinSlot && end < stored.size(); ++characters) end = nextCharacter(stored, end);
        if (characters < kSkinSlot) break;  // a partial slot at the end
        const std::string slot = stored.substr(start, end - start);
        names.push_back(slot.substr(0, slot.find('+')));
        start = end;
    }
    return names;
}

std::vector<std::string> PlayerStats::LoadskinOwned() {
    skinOwned = PrefsUtil::SkinOwned;
    listSkinOwned = parseSkinSlots(skinOwned);
    return listSkinOwned;
}

bool PlayerStats::CheckItem(const std::string& name) const {
    for (const std::string& owned : listSkinOwned) {
        if (owned == name) return false;
    }
    return true;
}

// `draws` is both input and output: a caller passing the same counter again gets only the draws
// left. Names can repeat between draws, so an empty result does not prove that every skin is
// owned.
std::string PlayerStats::DrawSkinNotOwned(int& draws, int maxDraws) const {
    engine::Random& random = engine::Runtime::current().random();
    while (draws < maxDraws) {
        ++draws;
        // The upper bound is exclusive, hence the + 1 to reach "head11".
        std::string name = "head" + std::to_string(random.range(1, kSkinCount + 1));
        if (CheckItem(name)) return name;
    }
    return "";
}

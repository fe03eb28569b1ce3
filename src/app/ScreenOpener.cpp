#include "app/ScreenOpener.h"

#include "ads/AdsHelper.h"
#include "battle/BatlleEndGame.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestOpenButton.h"
#include "screens/ChestRewardPanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"

#include <algorithm>
#include <functional>

namespace {

using Tick = ScreenOpener::Tick;

void ticks(const Tick& tick, int n) {
    for (int i = 0; i < n; ++i) tick();
}

// A level mid-way through the first worlds, a few upgrades, two skins worn in.
void seedProgress() {
    engine::SettingsStore* store = engine::Runtime::current().store();
    if (store == nullptr) return;
    const auto seed = [store](const auto& pref, const auto& value) {
        if (!store->hasKey(pref.key())) pref = value;
    };
    seed(GameRes::Level, 7);
    seed(GameRes::Gold, 2450);
    seed(PrefsUtil::CurrentKey, 2);
    seed(PrefsUtil::LevelAttack, 4);
    seed(PrefsUtil::LevelHealth, 3);
    seed(PrefsUtil::LevelGoldBonus, 2);
    seed(PrefsUtil::SkinOwned, std::string("head2+head5+"));
    seed(PrefsUtil::CurrentSkinUse, std::string("head5"));
    seed(PrefsUtil::ProcessGiftBonus, 80);
    seed(PrefsUtil::CurrentBonusGift, std::string("head10"));
}



engine::GameObject* child(engine::GameObject& canvas, const char* name) {
    engine::Transform* t = canvas.transform().find(name);
    return t != nullptr ? &t->gameObject() : nullptr;
}

void showPopup(const Tick& tick, UIController& ui, const char* name) {
    engine::GameObject* canvas = ui.menuPanel.get() != nullptr ? ui.menuPanel->parent() : nullptr;
    if (canvas == nullptr) return;
    if (engine::GameObject* screen = child(*canvas, name)) screen->setActive(true);
    ticks(tick, 1);
}

void openChests(const Tick& tick, UIController& ui) {
    ChestRewardPanel* panel = ui.chestRewardPanel.get();
    if (panel == nullptr) return;
    // The way in spends the keys that opened the screen, and the counter over it says so.
    PrefsUtil::CurrentKey = 0;
    ui.RefreshKeyCounter();
    panel->gameObject().setActive(true);
    ticks(tick, 90);  // every chest has appeared and can be opened
    // Two keys spent, so the screen shows what chests hold.
    engine::GameObject* holder = panel->chestHolder.get();
    for (std::size_t i : {std::size_t{1}, std::size_t{5}}) {
        if (holder == nullptr || i >= holder->childCount()) break;
        if (auto* chest = holder->child(i).getComponent<ChestOpenButton>()) chest->OnClick();
    }
    ticks(tick, 90);
}

void openBattle(const Tick& tick, UIController& ui) {
    // Only a level that ends at the boss has an arena: the next level after a bonus one does.
    PrefsUtil::memBonus = -2;
    ui.OpenMenuUI(true);
    ticks(tick, 1);
    auto* battle = engine::Runtime::current().scene().findObjectOfType<BatlleEndGame>();
    PlayerManager* player = PlayerManager::Instance();
    if (battle == nullptr || player == nullptr || battle->playerPos.get() == nullptr) return;
    player->transform().setPosition(battle->playerPos->transform().position());
    ui.OpenInGame();
    battle->PreBattle();
    ticks(tick, 200);  // the approach, and the first turn's arrow swinging
}

void showRewardedAd(const Tick& tick) {
    ticks(tick, 120);  // the simulated networks have their first videos
    if (auto* ads = zentro::sdk::AdsHelper::Instance()) ads->showGift("ShopSkin", [](zentro::sdk::AD_State) {});
    ticks(tick, 30);
}

struct Opening {
    const char* name;
    std::function<void(const Tick&, UIController&)> open;
};

const std::vector<Opening>& openings() {
    static const std::vector<Opening> all = {
        {"menu", [](const Tick&, UIController&) {}},
        {"run",
         [](const Tick& tick, UIController& ui) {
             ui.OpenInGame();
             ticks(tick, 1);
         }},
        {"battle", openBattle},
        {"prize",
         [](const Tick& tick, UIController& ui) {
             ui.OpenEndGamePrizePanel(true, 1.5, 0);
             ticks(tick, 4 * 60);  // the reward has counted up and skip is offered
         }},
        {"lose",
         [](const Tick& tick, UIController& ui) {
             ui.OpenUIFailLevel();
             ticks(tick, 1);
         }},
        {"chest", openChests},
        {"surprise",
         [](const Tick& tick, UIController& ui) {
             engine::setShown(ui.surpriseGift, true);
             ticks(tick, 150);  // skip is offered after 2 s
         }},
        {"bonus-gift",
         [](const Tick& tick, UIController& ui) {
             showPopup(tick, ui, "BonusGiftPanel");
             ticks(tick, 150);  // the meter has filled
         }},
        {"shop", [](const Tick& tick, UIController& ui) { showPopup(tick, ui, "ShopPanel"); }},
        {"settings", [](const Tick& tick, UIController& ui) { showPopup(tick, ui, "SettingPanel"); }},
        {"ad", [](const Tick& tick, UIController&) { showRewardedAd(tick); }},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& ScreenOpener::names() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> n;
        for (const Opening& o : openings()) n.emplace_back(o.name);
        return n;
    }();
    return all;
}

bool ScreenOpener::known(std::string_view name) {
    const auto& all = names();
    return std::find(all.begin(), all.end(), name) != all.end();
}

bool ScreenOpener::open(std::string_view name, const Tick& tick) {
    const auto& all = openings();
    const auto found = std::find_if(all.begin(), all.end(), [name](const Opening& o) { return name == o.name; });
    if (found == all.end()) return false;
    UIController* ui = UIController::Instance();
    if (ui == nullptr) return false;
    seedProgress();
    // The menu reads the seeded level and coins again, and the level is built for it.
    ui->OpenMenuUI(true);
    if (PlayerStats* stats = PlayerStats::Instance()) {
        stats->UpdateStat();
        stats->LoadskinOwned();
        stats->EquipSkin(PrefsUtil::CurrentSkinUse);
    }
    ticks(tick, 1);
    found->open(tick, *ui);
    return true;
}

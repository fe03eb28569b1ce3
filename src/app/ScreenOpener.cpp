#include "app/ScreenOpener.h"

#include "ads/AdsHelper.h"
#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "battle/FinalBonus.h"
#include "battle/PowerBar.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "level/LevelController.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestOpenButton.h"
#include "screens/ChestRewardPanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"

#include <algorithm>
#include <cmath>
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

// Ticks until `done` holds, and at most `limit` ticks: these states are reached by play, and a
// change of the content must not leave the program ticking for ever.
void tickUntil(const Tick& tick, int limit, const std::function<bool()>& done) {
    for (int i = 0; i < limit && !done(); ++i) tick();
}

BatlleEndGame* arena() { return engine::Runtime::current().scene().findObjectOfType<BatlleEndGame>(); }

// A level's worth of food (the modules hold 40 to 80), eaten before the arena: the runner reaches
// the boss bigger and stronger, and its super power has run out on the way.
void eatALevelsFood(const Tick& tick) {
    constexpr int kFood = 60;
    PlayerManager* player = PlayerManager::Instance();
    if (player == nullptr) return;
    for (int i = 0; i < kFood; ++i) player->GrapFood(1);
    ticks(tick, static_cast<int>(PlayerManager::kSuperPowerSeconds * 60.0F) + 10);
}

// The battle from the moment the runner crosses the arena's detector. `foodEaten` feeds the
// runner first, as the track would have.
BatlleEndGame* startBattle(const Tick& tick, UIController& ui, bool foodEaten) {
    // Only a level that ends at the boss has an arena: the next level after a bonus one does.
    PrefsUtil::memBonus = -2;
    ui.OpenMenuUI(true);
    ticks(tick, 1);
    BatlleEndGame* battle = arena();
    PlayerManager* player = PlayerManager::Instance();
    if (battle == nullptr || player == nullptr || battle->playerPos.get() == nullptr) return nullptr;
    ui.OpenInGame();
    if (foodEaten) eatALevelsFood(tick);
    player->transform().setPosition(battle->playerPos->transform().position());
    battle->PreBattle();
    const engine::Handle<BatlleEndGame> alive(battle);
    tickUntil(tick, 10 * 60, [alive] {
        const BatlleEndGame* b = alive.get();
        return b == nullptr || (b->isMyTurn && b->canClick);
    });
    return alive.get();
}

void openBattle(const Tick& tick, UIController& ui) {
    if (startBattle(tick, ui, false) != nullptr) ticks(tick, 50);  // the first turn's arrow swinging
}

// Taps the slap button once the arrow is where `wanted` says, on every turn of the player's until
// `done` holds.
void slapUntil(const Tick& tick, UIController& ui, BatlleEndGame& battle, const std::function<bool(float)>& wanted,
               const std::function<bool()>& done) {
    const engine::Handle<BatlleEndGame> alive(battle);
    tickUntil(tick, 90 * 60, [&] {
        const BatlleEndGame* b = alive.get();
        if (b == nullptr || done()) return true;
        const PowerBar* bar = b->powerBar.get();
        engine::Button* slap = ui.slapBtn.get();
        if (b->isMyTurn && b->canClick && bar != nullptr && slap != nullptr && wanted(std::abs(bar->currentPoint))) {
            slap->click();
        }
        return false;
    });
}

void openBossTurn(const Tick& tick, UIController& ui) {
    BatlleEndGame* battle = startBattle(tick, ui, false);
    if (battle == nullptr) return;
    if (engine::Button* slap = ui.slapBtn.get()) slap->click();
    // The slap lands, the camera turns to the boss, and after its pause the boss swings.
    const engine::Handle<BatlleEndGame> alive(battle);
    tickUntil(tick, 10 * 60, [alive] {
        const BatlleEndGame* b = alive.get();
        const EnemyManager* boss = b != nullptr ? b->enemy.get() : nullptr;
        const engine::Animator* animator = boss != nullptr ? boss->animator.get() : nullptr;
        return animator == nullptr || (!b->isMyTurn && animator->currentState().starts_with("Attack"));
    });
    ticks(tick, 20);  // the boss's hand on its way
}

void openFlight(const Tick& tick, UIController& ui) {
    BatlleEndGame* battle = startBattle(tick, ui, true);
    if (battle == nullptr) return;
    // Every slap near the centre, as a good player taps: the boss is aimed at the farthest planes.
    const engine::Handle<BatlleEndGame> alive(battle);
    slapUntil(
        tick, ui, *battle, [](float angle) { return angle < 5.0F; }, [alive] { return alive.get() == nullptr || alive->isEnd; });
    battle = alive.get();
    if (battle == nullptr) return;
    // The top of the arc, over the planes: the part of the ragdoll the cameras follow.
    const EnemyManager* boss = battle->enemy.get();
    engine::GameObject* ragdoll = boss != nullptr ? boss->ragdoll.get() : nullptr;
    if (ragdoll == nullptr) return;
    const engine::Handle<engine::GameObject> part(ragdoll->childCount() > 2 ? &ragdoll->child(2) : ragdoll);
    float highest = -1e9F;
    tickUntil(tick, 5 * 60, [&part, &highest] {
        const engine::GameObject* p = part.get();
        if (p == nullptr) return true;
        const float y = p->transform().position().y;
        highest = std::max(highest, y);
        return y < highest;
    });
}

// A slap at the arrow's centre, caught a moment after it lands: the flash, the knock-back and the
// damage number.
void openSlap(const Tick& tick, UIController& ui) {
    BatlleEndGame* battle = startBattle(tick, ui, false);
    if (battle == nullptr) return;
    const engine::Handle<BatlleEndGame> alive(battle);
    slapUntil(
        tick, ui, *battle, [](float angle) { return angle < 5.0F; },
        [alive] { return alive.get() == nullptr || !alive->canClick; });
    const EnemyManager* boss = battle->enemy.get();
    const int before = boss != nullptr ? boss->healthCurrent : 0;
    tickUntil(tick, 5 * 60, [&] { return alive.get() == nullptr || boss == nullptr || boss->healthCurrent < before; });
    ticks(tick, 8);
}

// The turn handed to the boss: the announcement, and the boss drawing its arm back.
void openBossWindUp(const Tick& tick, UIController& ui) {
    BatlleEndGame* battle = startBattle(tick, ui, false);
    if (battle == nullptr) return;
    if (engine::Button* slap = ui.slapBtn.get()) slap->click();
    const engine::Handle<BatlleEndGame> alive(battle);
    tickUntil(tick, 10 * 60, [alive] { return alive.get() == nullptr || !alive->isMyTurn; });
    ticks(tick, 55);
}

// A won battle played on from the boss's flight: `done` says which moment to stop at.
void winBattle(const Tick& tick, UIController& ui, const std::function<bool(const BatlleEndGame&)>& done, int after) {
    BatlleEndGame* battle = startBattle(tick, ui, true);
    if (battle == nullptr) return;
    const engine::Handle<BatlleEndGame> alive(battle);
    slapUntil(
        tick, ui, *battle, [](float angle) { return angle < 5.0F; }, [alive] { return alive.get() == nullptr || alive->isEnd; });
    tickUntil(tick, 15 * 60, [&] { return alive.get() == nullptr || done(*alive); });
    ticks(tick, after);
}

void openLanding(const Tick& tick, UIController& ui) {
    winBattle(
        tick, ui, [](const BatlleEndGame& b) { return b.isFinish; }, 30);
}

void openVictory(const Tick& tick, UIController& ui) {
    winBattle(
        tick, ui,
        [](const BatlleEndGame& b) {
            const PlayerManager* player = b.playerManager.get();
            const PlayerAnimationHandle* body = player != nullptr ? player->playerAnimation.get() : nullptr;
            const engine::Animator* a = body != nullptr ? body->animator.get() : nullptr;
            return a == nullptr || a->currentState() == "Victory";
        },
        50);
}

void openDefeat(const Tick& tick, UIController& ui) {
    BatlleEndGame* battle = startBattle(tick, ui, false);
    if (battle == nullptr) return;
    // Weak slaps at the ends of the swing; the boss wins in two or three blows.
    const engine::Handle<PrizePanel> prize = ui.prizePanel;
    slapUntil(
        tick, ui, *battle, [](float angle) { return angle > 75.0F; },
        [prize] { return prize.get() == nullptr || prize->gameObject().activeInHierarchy(); });
    ticks(tick, 4 * 60);  // the reward has counted up and continue is offered
}

void openBonusJump(const Tick& tick, UIController& ui) {
    // The level after every third won battle is a bonus level.
    PrefsUtil::memBonus = -1;
    ui.OpenMenuUI(true);
    ticks(tick, 1);
    auto* bonus = engine::Runtime::current().scene().findObjectOfType<FinalBonus>();
    PlayerManager* player = PlayerManager::Instance();
    if (bonus == nullptr || player == nullptr) return;
    ui.OpenInGame();
    // At the platform's entry, where the run-up detector starts it.
    player->transform().setPosition(bonus->transform().position());
    bonus->Init();
    const engine::Handle<PowerBar> bar = bonus->powerBar;
    tickUntil(tick, 10 * 60, [bar] { return bar.get() == nullptr || bar->gameObject().activeInHierarchy(); });
    ticks(tick, 40);  // the arrow on its first swing
}

// The bonus jump made at a good moment of the swing, seen once the runner has come down.
void openBonusLanding(const Tick& tick, UIController& ui) {
    openBonusJump(tick, ui);
    auto* bonus = engine::Runtime::current().scene().findObjectOfType<FinalBonus>();
    engine::Button* slap = ui.slapBtn.get();
    if (bonus == nullptr || slap == nullptr) return;
    const engine::Handle<FinalBonus> alive(bonus);
    tickUntil(tick, 10 * 60, [&] {
        const FinalBonus* b = alive.get();
        const PowerBar* bar = b != nullptr ? b->powerBar.get() : nullptr;
        if (bar == nullptr) return true;
        if (std::abs(bar->currentPoint) < 30.0F) slap->click();
        return b->isEndBonus;
    });
    // The flight's clock stops with the landing.
    float last = -1.0F;
    tickUntil(tick, 10 * 60, [&] {
        const FinalBonus* b = alive.get();
        if (b == nullptr) return true;
        const bool landed = b->time > 0.0F && b->time == last;
        last = b->time;
        return landed;
    });
    ticks(tick, 70);
}

void openSuperRun(const Tick& tick, UIController& ui) {
    ui.OpenInGame();
    PlayerManager* player = PlayerManager::Instance();
    if (player == nullptr) return;
    // A finger held down the middle of the track, then the food combo its first lines would have
    // fed: under super power the runner smashes what stands in its way. The finger lands before
    // the power starts, as in play, since a press during the power is not where the drag starts.
    engine::Input& input = engine::Runtime::current().input();
    const glm::vec2 finger = glm::vec2(engine::Runtime::current().canvas().windowSize()) * glm::vec2(0.5F, 0.6F);
    input.press(finger);
    ticks(tick, 2);
    const int missing = PlayerManager::kComboForSuperPower - static_cast<int>(player->footPointCombo);
    for (int i = 0; i < missing; ++i) player->GrapFood(1);
    ticks(tick, 90);
    // Super power runs on without the finger; the window's own pointer must not steer it.
    input.release(finger);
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
        {"super", openSuperRun},
        {"battle", openBattle},
        {"slap", openSlap},
        {"boss-windup", openBossWindUp},
        {"boss-turn", openBossTurn},
        {"flight", openFlight},
        {"landing", openLanding},
        {"victory", openVictory},
        {"prize",
         [](const Tick& tick, UIController& ui) {
             ui.OpenEndGamePrizePanel(true, 1.5, 0);
             ticks(tick, 4 * 60);  // the reward has counted up and skip is offered
         }},
        {"defeat", openDefeat},
        {"lose",
         [](const Tick& tick, UIController& ui) {
             ui.OpenUIFailLevel();
             ticks(tick, 1);
         }},
        {"chest", openChests},
        {"bonus-jump", openBonusJump},
        {"bonus-landing", openBonusLanding},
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
        // The window draws the ad inspector over this one.
        {"inspector", [](const Tick& tick, UIController&) { ticks(tick, 120); }},  // the first loads answered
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

bool ScreenOpener::showsAdInspector(std::string_view name) { return name == "inspector"; }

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

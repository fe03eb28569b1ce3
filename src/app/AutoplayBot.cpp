#include "app/AutoplayBot.h"

#include "ads/AdsHelper.h"
#include "ads/SimulatedAdNetwork.h"
#include "ads/SimulatedAdScreen.h"
#include "battle/BatlleEndGame.h"
#include "battle/PowerBar.h"
#include "content/ProjectLayers.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "level/ItemMap.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/BonusGiftPanel.h"
#include "screens/ChestOpenButton.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
#include "screens/SettingsController.h"
#include "screens/SkinItemButton.h"
#include "screens/SkinPanel.h"
#include "screens/SurpriseGiftPanel.h"
#include "screens/UpgradeButton.h"
#include "services/GameHelper.h"
#include "telemetry/UpdateGameController.h"
#include "track/FoodItem.h"
#include "track/Obstacle.h"
#include "track/PickUpItem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// What the bot sees ahead, in world units: a person reads the track about 1.5 s ahead at 30 u/s.
constexpr float kFoodAhead = 35.0F;
constexpr float kDangerAhead = 22.0F;
constexpr float kDangerBehind = 1.5F;
constexpr float kBodyHalfWidth = 0.9F;
constexpr float kPixelsPerUnit = 45.0F;   // the game's drag conversion
constexpr float kMaxDragPerTick = 40.0F;  // pixels: a quick but human flick
constexpr float kRunSpeed = 30.0F;        // units a second at the forward cap
constexpr float kSideSpeed = 10.0F;       // units a second the runner can count on sideways
constexpr float kMargin = 0.4F;           // room a person leaves around danger
constexpr float kLaneReach = 5.0F;        // lanes the bot considers, either side of the middle
constexpr float kLaneStep = 0.5F;
constexpr float kStallDistance = 0.5F;  // forward travel that counts as getting on
constexpr int kStallTicks = 45;         // ticks without it before the bot tries the other side
constexpr float kPickupWorth = 4.0F;    // foods a key or gift box is worth to the bot

bool shown(const engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

bool shown(const engine::Handle<engine::GameObject>& h) { return shown(h.get()); }

// The first clickable button on a screen: its continue control.
engine::Button* continueOf(const engine::GameObject& screen) {
    std::vector<engine::Button*> buttons;
    screen.getComponentsInChildren(buttons);
    for (engine::Button* b : buttons) {
        if (b->clickable()) return b;
    }
    return nullptr;
}

float halfWidthOf(const engine::Collider& c) {
    const glm::vec3 scale = glm::abs(c.transform().lossyScale());
    switch (c.settings.shape) {
        case engine::ColliderShape::Box: return c.settings.size.x * scale.x * 0.5F;
        case engine::ColliderShape::Sphere:
        case engine::ColliderShape::Capsule: return c.settings.radius * std::max(scale.x, scale.z);
    }
    return 1.0F;
}

}  // namespace

AutoplayBot::AutoplayBot(engine::Runtime& runtime, std::uint64_t seed, BotSkill skill)
    : rt_(runtime),
      skill_(skill),
      lanes_(static_cast<std::size_t>(std::lround(skill.reactionSeconds / engine::FrameClock::kTickSeconds)) + 1U, 0.0F),
      slapReactionTicks_(static_cast<std::size_t>(std::lround(skill.slapReactionSeconds / engine::FrameClock::kTickSeconds))),
      aim_(skill.slapNear.high),
      random_(seed ^ kStreamSalt),
      skillRandom_(seed ^ kSkillSalt) {}

void AutoplayBot::tap(engine::Button& button) {
    engine::Input& input = rt_.input();
    if (holding_) {
        input.release({pointerX_, 0.0F});
        holding_ = false;
        return;  // the tap comes on the next tick
    }
    const engine::UiRect* rect = button.gameObject().getComponent<engine::UiRect>();
    if (rect == nullptr) return;
    tapAt_ = rt_.canvas().screenRect(*rect).center();
    input.press(tapAt_);
    releasePending_ = true;
}

void AutoplayBot::beforeTick() {
    if (skinsOwned_ < 0) noteSkins("other");
    if (releasePending_) {
        rt_.input().release(tapAt_);
        releasePending_ = false;
        return;
    }
    noteSlap();
    if (watchAd()) return;
    if (closeUpdatePrompt()) return;
    const GameManager* game = GameManager::Instance();
    UIController* ui = UIController::Instance();
    if (game == nullptr || ui == nullptr) return;

    if (game->gameStates == GameStates::Ingame && shown(ui->ingamePanel)) {
        run();
        return;
    }
    // Leaving the run for the battle (or the bonus jump) is reaching the arena; anything else is a death.
    if (running_) endRun(game->gameStates == GameStates::Battle);
    notePrize();
    // The gift and chest screens open over the end screen, which stays up beneath them until the
    // menu; the end screens open over the battle's HUD.
    if (SurpriseGiftPanel* gift = ui->surpriseGift.get(); gift != nullptr && shown(&gift->gameObject())) {
        playSurprise(*gift);
        return;
    }
    if (ChestRewardPanel* chests = ui->chestRewardPanel.get(); chests != nullptr && shown(&chests->gameObject())) {
        playChests(*chests);
        return;
    }
    if (PrizePanel* prize = ui->prizePanel.get(); prize != nullptr && shown(&prize->gameObject())) {
        leavePrize(*prize);
        return;
    }
    if (const LosePanel* lose = ui->losePanel.get(); lose != nullptr && shown(&lose->gameObject())) {
        if (engine::Button* next = continueOf(lose->gameObject())) tap(*next);
        return;
    }
    if (shown(ui->battlePanel)) {
        fight();
        return;
    }
    if (shown(ui->menuPanel)) {
        if (levelInProgress_) {
            levelInProgress_ = false;
            ++completed_;
            finishLevel();
            // A person looks in on the gift now and then, shops when rich, fiddles with settings rarely.
            wantBonusGift_ = completed_ % 3 == 0;
            wantShop_ = completed_ % skill_.spendEveryLevels == 0;
            wantSettings_ = random_.range(0, 8) == 0;
            shopDone_ = false;
            settingsDone_ = false;
        }
        if (runErrand(*ui)) return;
        // Coins are spent in sprees, on the levels the player goes shopping after.
        engine::Button* upgrade = completed_ % skill_.spendEveryLevels == 0 ? affordableUpgrade(*ui) : nullptr;
        if (upgrade != nullptr) {
            ++stats_.upgradesBought;
            tap(*upgrade);
            return;
        }
        if (engine::Button* start = ui->clickToStartBtn.get()) tap(*start);
    }
}

namespace {

engine::GameObject* onCanvas(const UIController& ui, const char* name) {
    const engine::GameObject* menu = ui.menuPanel.get();
    const engine::GameObject* canvas = menu != nullptr ? menu->parent() : nullptr;
    engine::Transform* found = canvas != nullptr ? canvas->transform().find(name) : nullptr;
    return found != nullptr ? &found->gameObject() : nullptr;
}

template <class T>
T* panelOn(const UIController& ui, const char* name) {
    engine::GameObject* screen = onCanvas(ui, name);
    return screen != nullptr ? screen->getComponent<T>() : nullptr;
}

engine::Button* shownButton(const engine::Handle<engine::GameObject>& h) {
    engine::GameObject* o = h.get();
    if (!shown(o)) return nullptr;
    engine::Button* b = o->getComponent<engine::Button>();
    return b != nullptr && b->clickable() ? b : nullptr;
}

engine::Button* closeOf(const engine::GameObject& screen) {
    engine::Transform* t = screen.transform().find("Card/Continue");
    engine::Button* b = t != nullptr ? t->gameObject().getComponent<engine::Button>() : nullptr;
    return b != nullptr && b->clickable() ? b : nullptr;
}

}  // namespace

bool AutoplayBot::videoReady() const {
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    return ads != nullptr && ads->isGift4Show(true);
}

void AutoplayBot::noteSkins(const char* source) {
    const PlayerStats* stats = PlayerStats::Instance();
    if (stats == nullptr) return;
    const auto owned = static_cast<long>(stats->listSkinOwned.size());
    if (skinsOwned_ >= 0 && owned > skinsOwned_) stats_.skinsUnlocked[source] += static_cast<int>(owned - skinsOwned_);
    skinsOwned_ = owned;
}

void AutoplayBot::playChests(ChestRewardPanel& chests) {
    noteSkins("chest");
    if (chestsClosedSeen_ < 0 || chests.currentChest > chestsClosedSeen_) chestsClosedSeen_ = chests.currentChest;
    if (chests.currentChest < chestsClosedSeen_) {
        const int opened = chestsClosedSeen_ - chests.currentChest;
        stats_.chestsOpened += opened;
        stats_.keysSpent += opened;
        chestsClosedSeen_ = chests.currentChest;
    }
    engine::GameObject* holder = chests.chestHolder.get();
    if (holder == nullptr) return;
    std::vector<ChestOpenButton*> all;
    holder->getComponentsInChildren(all);
    if (chests.currentkey > 0) {
        chestOfferDecided_ = false;
        for (ChestOpenButton* chest : all) {
            if (!chest->canOpen || !shown(&chest->gameObject())) continue;
            if (engine::Button* b = chest->gameObject().getComponent<engine::Button>()) tap(*b);
            return;
        }
        return;
    }
    // A person watches the last chests open before moving on.
    for (const ChestOpenButton* chest : all) {
        if (chest->opening()) return;
    }
    if (!chestOfferDecided_) {
        chestOfferDecided_ = true;
        engine::Button* more = shownButton(chests.getMoreKeysButton);
        if (more != nullptr && videoReady() && random_.range(0, 3) == 0 && willWatch()) {
            ++stats_.chestVideos;
            tap(*more);
            return;
        }
    }
    if (engine::Button* next = shownButton(chests.continueButton)) {
        chestsClosedSeen_ = -1;
        tap(*next);
    }
}

void AutoplayBot::playSurprise(SurpriseGiftPanel& gift) {
    noteSkins("surprise");
    if (gift.isOpenGift && !surpriseOpenSeen_) ++stats_.surpriseGiftsOpened;
    surpriseOpenSeen_ = gift.isOpenGift;
    if (engine::Button* next = shownButton(gift.continueBtn)) {
        surpriseDecided_ = false;
        surpriseOpenSeen_ = false;
        tap(*next);
        return;
    }
    // The video once one is ready, at most one try a showing; skip when none came by the time skip shows.
    if (!surpriseDecided_) {
        if (engine::Button* open = shownButton(gift.getGiftBtn); open != nullptr && videoReady()) {
            surpriseDecided_ = true;
            if (willWatch()) {
                tap(*open);
                return;
            }
        }
    }
    if (engine::Button* skip = shownButton(gift.skipBtn)) {
        surpriseDecided_ = false;
        tap(*skip);
    }
}

void AutoplayBot::playBonusGift(BonusGiftPanel& gift) {
    noteSkins("bonus_gift");
    if (engine::Button* next = shownButton(gift.continueButton)) {
        bonusTried_ = false;
        tap(*next);
        return;
    }
    // One try at the video a showing: one closed early or not shown leaves the gift.
    engine::Button* watch = shownButton(gift.watchAdsButton);
    if (watch != nullptr && !bonusTried_ && videoReady()) {
        bonusTried_ = true;
        if (willWatch()) {
            ++stats_.bonusGiftsTaken;
            tap(*watch);
            return;
        }
    }
    if (engine::Button* skip = shownButton(gift.skipButton)) {
        bonusTried_ = false;
        tap(*skip);
    }
}

void AutoplayBot::playShop(SkinPanel& shop) {
    noteSkins("shop");
    if (shop.buying()) return;
    const PlayerStats* stats = PlayerStats::Instance();
    if (!shopDone_) {
        shopDone_ = true;
        // The cheapest page that still sells a skin the coins pay for.
        for (int page = 0; page < static_cast<int>(shop.pages.size()); ++page) {
            if (GameRes::Gold < SkinPanel::PagePrice(page)) break;
            shop.SelectPage(page);
            engine::Button* buy = shop.btnUnlock.get();
            if (buy == nullptr || !buy->clickable()) continue;
            ++stats_.skinsBought;
            lastShopLevel_ = completed_;
            tap(*buy);
            return;
        }
        shop.SelectPage(0);
        // Otherwise now and then a different owned skin is put on.
        if (stats != nullptr && stats->listSkinOwned.size() >= 2 && random_.range(0, 3) == 0) {
            const std::string& pick =
                stats->listSkinOwned[static_cast<std::size_t>(random_.range(0, static_cast<int>(stats->listSkinOwned.size())))];
            std::vector<SkinItemButton*> slots;
            shop.gameObject().getComponentsInChildren(slots);
            for (SkinItemButton* slot : slots) {
                if (slot->skinName() != pick || !slot->isUnlocked) continue;
                engine::Button* b = slot->gameObject().getComponent<engine::Button>();
                if (b == nullptr || !b->clickable()) break;
                ++stats_.skinsWorn;
                tap(*b);
                return;
            }
        }
    }
    if (engine::Button* close = closeOf(shop.gameObject())) tap(*close);
}

void AutoplayBot::playSettings(SettingsController& settings) {
    if (!settingsDone_) {
        settingsDone_ = true;
        if (engine::Button* vibration = settings.vibrationButton.get(); vibration != nullptr && vibration->clickable()) {
            ++stats_.settingsToggled;
            tap(*vibration);
            return;
        }
    }
    if (engine::Button* close = closeOf(settings.gameObject())) tap(*close);
}

bool AutoplayBot::runErrand(UIController& ui) {
    if (auto* gift = panelOn<BonusGiftPanel>(ui, "BonusGiftPanel"); gift != nullptr && shown(&gift->gameObject())) {
        playBonusGift(*gift);
        return true;
    }
    if (auto* shop = panelOn<SkinPanel>(ui, "ShopPanel"); shop != nullptr && shown(&shop->gameObject())) {
        playShop(*shop);
        return true;
    }
    if (auto* settings = panelOn<SettingsController>(ui, "SettingPanel"); settings != nullptr && shown(&settings->gameObject())) {
        playSettings(*settings);
        return true;
    }
    noteSkins("other");
    const auto opener = [&ui](const char* name) -> engine::Button* {
        engine::Transform* t = ui.menuPanel.get() != nullptr ? ui.menuPanel->transform().find(name) : nullptr;
        engine::Button* b = t != nullptr ? t->gameObject().getComponent<engine::Button>() : nullptr;
        return b != nullptr && b->clickable() ? b : nullptr;
    };
    if (wantBonusGift_) {
        wantBonusGift_ = false;
        if (engine::Button* b = opener("BonusGiftButton")) {
            ++stats_.bonusGiftShowings;
            tap(*b);
            return true;
        }
    }
    // A skin when the coins pay for one, but not every level: upgrades win battles.
    if (wantShop_) {
        wantShop_ = false;
        if (GameRes::Gold >= SkinPanel::PagePrice(0) && completed_ - lastShopLevel_ >= 3) {
            if (engine::Button* b = opener("ShopButton")) {
                tap(*b);
                return true;
            }
        }
    }
    if (wantSettings_) {
        wantSettings_ = false;
        if (engine::Button* b = opener("SettingsButton")) {
            tap(*b);
            return true;
        }
    }
    return false;
}

engine::Button* AutoplayBot::affordableUpgrade(UIController& ui) const {
    const PlayerStats* stats = PlayerStats::Instance();
    if (stats == nullptr) return nullptr;
    // Slaps win battles: attack first, then health; the gold bonus only pays later.
    const std::pair<const ::Stats*, UpgradeButton*> choices[] = {
        {&stats->levelAttack, ui.atkUpgradeBtn.get()},
        {&stats->levelHealth, ui.healthUpgradeBtn.get()},
    };
    for (const auto& [stat, upgrade] : choices) {
        if (upgrade == nullptr || stat->coinRequire > GameRes::Gold) continue;
        engine::Button* button = upgrade->button.get();
        if (button != nullptr && button->clickable()) return button;
    }
    return nullptr;
}

// A player who does not want the update closes an optional prompt; a mandatory one ends the play.
bool AutoplayBot::closeUpdatePrompt() {
    const zentro::sdk::GameHelper* helper = zentro::sdk::GameHelper::Instance();
    const zentro::sdk::UpdateGameController* prompt = helper != nullptr ? helper->updateGameController.get() : nullptr;
    if (prompt == nullptr || !shown(&prompt->gameObject())) return false;
    engine::GameObject* close = prompt->btClose.get();
    if (shown(close)) {
        if (engine::Button* button = close->getComponent<engine::Button>()) tap(*button);
    }
    return true;
}

bool AutoplayBot::watchAd() {
    zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
    zentro::sdk::SimulatedAdNetwork* net = ads != nullptr ? ads->fullScreenAdNetwork() : nullptr;
    if (net == nullptr) {
        adUp_ = false;
        return false;
    }
    if (!adUp_) {
        adUp_ = true;
        ++stats_.adsSeen;
        // Now and then a viewer gives up on a video: the unrewarded path gets played too.
        if (net->showingRewarded() && stats_.adsSeen % 4 == 0) {
            ++stats_.rewardedClosedEarly;
            const zentro::sdk::SimulatedAdScreen* screen = rt_.scene().findObjectOfType<zentro::sdk::SimulatedAdScreen>();
            if (screen != nullptr && screen->closeButton.get() != nullptr) tap(*screen->closeButton);
        }
    }
    return true;
}

void AutoplayBot::fight() {
    UIController* ui = UIController::Instance();
    engine::Button* slap = ui != nullptr ? ui->slapBtn.get() : nullptr;
    if (holding_) {
        rt_.input().release({pointerX_, 900.0F});
        holding_ = false;
        return;
    }
    if (slap == nullptr || !slap->clickable()) {
        swingTicks_ = 0;
        return;
    }
    // A bot started on a battle opened directly never saw its level begin.
    if (powerBars_.empty()) scanLevel();
    const PowerBar* bar = powerBar();
    if (bar == nullptr || bar->isStop) {
        swingTicks_ = 0;
        return;
    }
    // A person sees the turn come before tapping.
    if (swingTicks_++ < slapReactionTicks_) return;
    if (std::abs(bar->currentPoint) > aim_) return;
    tap(*slap);
    slapPending_ = !bonusRun_ && arena_.get() != nullptr;
    // Most taps land near the centre, a few go wide.
    const BotSkill::Span& next = random_.range(0.0F, 1.0F) < skill_.slapNearShare ? skill_.slapNear : skill_.slapWide;
    aim_ = random_.range(next.low, next.high);
}

const PowerBar* AutoplayBot::powerBar() const {
    // The first on show, as a search of the scene would find it, without searching every tick.
    for (const auto& h : powerBars_) {
        const PowerBar* bar = h.get();
        if (bar != nullptr && bar->gameObject().activeInHierarchy()) return bar;
    }
    return nullptr;
}

void AutoplayBot::leavePrize(PrizePanel& prize) {
    const auto buttonOf = [](const engine::Handle<engine::GameObject>& h) -> engine::Button* {
        engine::GameObject* o = h.get();
        return shown(o) ? o->getComponent<engine::Button>() : nullptr;
    };
    if (engine::Button* next = buttonOf(prize.continueBtn)) {
        tap(*next);
        return;
    }
    // Half the time the bot takes the video offer, when there is a video to watch; never with a gift
    // box to open next, whose video would then be held back by the spacing between videos.
    if (!offerDecided_) {
        offerDecided_ = true;
        engine::Button* offer = buttonOf(prize.adBtn);
        zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
        const PlayerStats* stats = PlayerStats::Instance();
        const bool giftNext = stats != nullptr && stats->currentSurpriseGift > 0;
        if (offer != nullptr && ads != nullptr && !giftNext && ads->isGift4Show(true) && random_.range(0, 2) == 0 &&
            willWatch()) {
            tap(*offer);
            return;
        }
    }
    if (engine::Button* skip = buttonOf(prize.skipBtn)) tap(*skip);
}

void AutoplayBot::notePrize() {
    UIController* ui = UIController::Instance();
    const PrizePanel* prize = ui != nullptr ? ui->prizePanel.get() : nullptr;
    if (prize == nullptr || !shown(&prize->gameObject()) || prizeNoted_) return;
    prizeNoted_ = true;
    const engine::Text* title = prize->titleHeader.get();
    if (title == nullptr) return;
    // A bonus level ends on the prize screen without a battle.
    if (bonusRun_) {
        record_.result = "bonus";
        return;
    }
    const bool early = runLevel_ <= kEarlyLevels;
    if (title->text == "VICTORY") {
        ++stats_.battlesWon;
        if (early) ++stats_.earlyBattlesWon;
        record_.result = "won";
        noteBattleEnd();
    } else if (title->text == "DEFEAT") {
        ++stats_.battlesLost;
        if (early) ++stats_.earlyBattlesLost;
        record_.result = "lost";
        noteBattleEnd();
    }
}

void AutoplayBot::noteSlap() {
    if (!slapPending_) return;
    const BatlleEndGame* arena = arena_.get();
    if (arena == nullptr) {
        slapPending_ = false;
        return;
    }
    // The arena takes the tap when it is released, and stops taking more until the next turn.
    if (arena->canClick) return;
    slapPending_ = false;
    ++record_.slaps;
    record_.slapOffsetSum += arena->hitPoint;
    record_.slapOffsetMax = std::max(record_.slapOffsetMax, arena->hitPoint);
    record_.slapDamage += arena->playerDamagePoint;
}

void AutoplayBot::noteBattleEnd() {
    const BatlleEndGame* arena = arena_.get();
    const PlayerManager* player = PlayerManager::Instance();
    if (arena == nullptr || player == nullptr) return;
    record_.bossHealth = static_cast<int>(arena->maxHpEnemy);
    record_.damageTaken = static_cast<int>(arena->maxHpPlayer) - std::max(0, player->currentHealth);
}

void AutoplayBot::finishLevel() {
    record_.play = completed_;
    record_.endSeconds = rt_.clock().time();
    if (levelListener_) levelListener_(record_);
    const double end = record_.endSeconds;
    record_ = LevelRecord{};
    record_.startSeconds = end;
}

bool AutoplayBot::willWatch() { return skill_.videoWillingness >= 1.0F || skillRandom_.value() < skill_.videoWillingness; }

void AutoplayBot::run() {
    PlayerManager* player = PlayerManager::Instance();
    LevelController* level = LevelController::Instance();
    if (player == nullptr || level == nullptr) return;
    const glm::vec3 p = player->transform().position();
    if (!running_) {
        running_ = true;
        levelInProgress_ = true;
        ++stats_.runs;
        runStartZ_ = p.z;
        maxZ_ = p.z;
        stallZ_ = p.z;
        stallTicks_ = 0;
        prizeNoted_ = false;
        offerDecided_ = false;
        bonusRun_ = PrefsUtil::memBonus > -2;
        runLevel_ = GameRes::Level;
        if (bonusRun_) ++stats_.bonusLevels;
        record_.level = runLevel_;
        record_.bonus = bonusRun_;
        lanesSeen_ = 0;
        lanesNext_ = 0;
        steerLane_ = p.x;
        steerOffset_ = 0.0F;
        scanLevel();
    }
    maxZ_ = std::max(maxZ_, p.z);
    // Food moves only when super power pulls it toward the runner, in a tick that had it: after
    // any other tick it lies where the last full look saw it. A look that did not follow the
    // last tick right away may have missed such a tick.
    const bool super = player->isSuperPower;
    const std::uint64_t frame = rt_.clock().frameCount();
    if (super || superAtLastLook_ || frame != lastLookFrame_ + 1) foodMayHaveMoved_ = true;
    superAtLastLook_ = super;
    lastLookFrame_ = frame;
    countPickups();
    const float escape = escapeLane(p);
    const float lane = steerTarget(std::isnan(escape) ? chooseLane(p) : escape, p.x);
    const float drag = std::clamp((lane - p.x) * kPixelsPerUnit * 0.5F, -kMaxDragPerTick, kMaxDragPerTick);
    pointerX_ += drag;
    engine::Input& input = rt_.input();
    if (!holding_) {
        input.press({pointerX_, 900.0F});
        holding_ = true;
    } else {
        input.moveTo({pointerX_, 900.0F});
    }
}

void AutoplayBot::scanLevel() {
    food_.clear();
    obstacles_.clear();
    pickups_.clear();
    counted_.clear();
    // Slots of the last level's colliders are reused by this one's: old positions mean nothing.
    std::fill(lastCentre_.begin(), lastCentre_.end(), glm::vec3(0.0F));
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    std::vector<FoodItem*> food;
    std::vector<Obstacle*> obstacles;
    std::vector<PickUpItem*> pickups;
    level->gameObject().getComponentsInChildren(food);
    level->gameObject().getComponentsInChildren(obstacles);
    level->gameObject().getComponentsInChildren(pickups);
    for (FoodItem* f : food) food_.emplace_back(f);
    foodZ_.assign(food_.size(), 0.0F);
    foodMissed_.assign(food_.size(), false);
    if (skill_.missFood > 0.0F) {
        for (std::size_t i = 0; i < food_.size(); ++i) foodMissed_[i] = skillRandom_.value() < skill_.missFood;
    }
    foodMayHaveMoved_ = true;
    for (Obstacle* o : obstacles) obstacles_.emplace_back(o->gameObject());
    obstacleOverlooked_.assign(obstacles_.size(), false);
    if (skill_.overlookObstacle > 0.0F) {
        for (std::size_t i = 0; i < obstacles_.size(); ++i) {
            obstacleOverlooked_[i] = skillRandom_.value() < skill_.overlookObstacle;
        }
    }
    std::vector<BatlleEndGame*> arenas;
    level->gameObject().getComponentsInChildren(arenas);
    arena_ = arenas.empty() ? engine::Handle<BatlleEndGame>() : engine::Handle<BatlleEndGame>(arenas.front());
    for (PickUpItem* k : pickups) pickups_.emplace_back(k);
    counted_.assign(pickups_.size(), false);
    // Room for all the level holds, so what comes into view in play allocates nothing.
    foodAhead_.reserve(food_.size());
    pickupsAhead_.reserve(pickups_.size());
    std::size_t slots = lastCentre_.size();
    // Each obstacle's colliders, found once: its parts are built with the level and only go away.
    obstacleParts_.clear();
    partsEnd_.clear();
    for (Obstacle* o : obstacles) {
        colliders_.clear();
        o->gameObject().getComponentsInChildren(colliders_, true);
        for (engine::Collider* c : colliders_) {
            obstacleParts_.emplace_back(c);
            slots = std::max<std::size_t>(slots, c->id().index + 1U);
        }
        partsEnd_.push_back(obstacleParts_.size());
    }
    hazards_.reserve(obstacleParts_.size());
    lastCentre_.resize(slots, glm::vec3(0.0F));
    // The level's battle and bonus jump are built with it, their power bars hidden until their turn.
    powerBars_.clear();
    for (PowerBar* bar : rt_.scene().findObjectsOfType<PowerBar>(true)) powerBars_.emplace_back(bar);
}

void AutoplayBot::gatherHazards(glm::vec3 p) const {
    hazards_.clear();
    const PlayerManager* player = PlayerManager::Instance();
    // Super power smashes whatever is in the way.
    if (player != nullptr && player->isSuperPower) return;
    for (std::size_t i = 0; i < obstacles_.size(); ++i) {
        const engine::GameObject* o = obstacles_[i].get();
        if (!shown(o)) continue;
        const float z = o->transform().position().z;
        if (z < p.z - kDangerAhead || z > p.z + 2.0F * kDangerAhead) continue;
        // In the order a search below the obstacle finds them: those on active objects.
        for (std::size_t k = i == 0 ? 0 : partsEnd_[i - 1]; k < partsEnd_[i]; ++k) {
            const engine::Collider* c = obstacleParts_[k].get();
            if (c == nullptr || !c->gameObject().activeInHierarchy()) continue;
            const glm::vec3 centre = c->worldCenter();
            // A moving part is judged where it will be when the runner gets there: its sideways
            // motion over the last tick, carried forward, widens what it blocks.
            // By the collider's slot: a flat list, so a collider coming into view allocates nothing.
            const std::size_t slot = c->id().index;
            if (slot >= lastCentre_.size()) lastCentre_.resize(slot + 1, glm::vec3(0.0F));
            glm::vec3& last = lastCentre_[slot];
            const glm::vec3 velocity = last == glm::vec3(0.0F) ? glm::vec3(0.0F)
                                                               : (centre - last) / engine::FrameClock::kTickSeconds;
            last = centre;
            if (centre.z < p.z - kDangerBehind || centre.z > p.z + kDangerAhead) continue;
            const float arrival = std::max(0.0F, centre.z - p.z) / kRunSpeed;
            const float drift = velocity.x * arrival;
            const float half = halfWidthOf(*c);
            // Only an obstacle's volume knocks the runner out; a wall's panel and its volume just
            // stand in the way, and the runner may slide along them.
            const bool deadly = c->isTrigger() && c->gameObject().layer() == project::kObstacleLayer;
            if (deadly && obstacleOverlooked_[i]) continue;
            hazards_.push_back({{centre.x + drift / 2.0F, centre.y, centre.z}, half + std::abs(drift) / 2.0F + kMargin, deadly});
        }
    }
}

void AutoplayBot::gatherFood(glm::vec3 p) const {
    foodAhead_.clear();
    const auto inReach = [p](float z) {
        const float dz = z - p.z;
        return dz >= 1.0F && dz <= kFoodAhead;
    };
    if (foodMayHaveMoved_) {
        for (std::size_t i = 0; i < food_.size(); ++i) {
            const FoodItem* item = food_[i].get();
            if (item == nullptr) continue;
            const glm::vec3 at = item->transform().position();
            foodZ_[i] = at.z;
            if (!foodMissed_[i] && shown(item->display.get()) && inReach(at.z)) foodAhead_.push_back(at);
        }
        foodMayHaveMoved_ = false;
        return;
    }
    // The level's hundreds of items are told apart by their kept depth; only those in reach are looked at.
    for (std::size_t i = 0; i < food_.size(); ++i) {
        if (foodMissed_[i] || !inReach(foodZ_[i])) continue;
        const FoodItem* item = food_[i].get();
        if (item == nullptr || !shown(item->display.get())) continue;
        foodAhead_.push_back(item->transform().position());
    }
}

void AutoplayBot::gatherPickups(glm::vec3 p) const {
    pickupsAhead_.clear();
    for (const auto& h : pickups_) {
        const PickUpItem* item = h.get();
        if (item == nullptr || item->mesh.get() == nullptr || !item->mesh->activeSelf()) continue;
        const glm::vec3 at = item->transform().position();
        const float dz = at.z - p.z;
        if (dz >= 1.0F && dz <= kFoodAhead) pickupsAhead_.push_back(at);
    }
}

float AutoplayBot::laneScore(float lane, glm::vec3 p) const {
    float score = -0.05F * std::abs(lane - p.x);
    for (const glm::vec3& at : foodAhead_) {
        if (std::abs(at.x - lane) <= 1.0F) score += 1.0F / (1.0F + (at.z - p.z) / 10.0F);
    }
    // A key or a gift box is worth a detour of several foods, never a risk.
    for (const glm::vec3& at : pickupsAhead_) {
        if (std::abs(at.x - lane) <= 1.0F) score += kPickupWorth / (1.0F + (at.z - p.z) / 10.0F);
    }
    for (const Hazard& h : hazards_) {
        const float ahead = std::max(0.0F, h.centre.z - p.z);
        // Far off, only where the runner ends up matters: there is time to get there. Close by,
        // the whole way across from where it is now is in the way of a deadly part too.
        const float reach = kSideSpeed * ahead / kRunSpeed;
        const float from = h.deadly && std::abs(lane - p.x) > reach ? p.x : lane;
        const float lo = std::min(lane, from) - kBodyHalfWidth;
        const float hi = std::max(lane, from) + kBodyHalfWidth;
        if (h.centre.x + h.halfWidth > lo && h.centre.x - h.halfWidth < hi) {
            score -= 1000.0F * (1.0F - ahead / (kDangerAhead + 1.0F));
        }
    }
    return score;
}

float AutoplayBot::chooseLane(glm::vec3 p) const {
    gatherHazards(p);
    gatherFood(p);
    gatherPickups(p);
    float best = p.x;
    float bestScore = -1e30F;
    for (float lane = -kLaneReach; lane <= kLaneReach; lane += kLaneStep) {
        const float score = laneScore(lane, p);
        if (score > bestScore) {
            bestScore = score;
            best = lane;
        }
    }
    return best;
}

float AutoplayBot::escapeLane(glm::vec3 p) {
    // Held in place: whatever the scores say, the way on is across the track, to the other side.
    if (p.z > stallZ_ + kStallDistance) {
        stallZ_ = p.z;
        stallTicks_ = 0;
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (++stallTicks_ < kStallTicks) return std::numeric_limits<float>::quiet_NaN();
    if (stallTicks_ == kStallTicks) escapeTo_ = p.x > 0.0F ? -kLaneReach : kLaneReach;
    if (stallTicks_ >= 3 * kStallTicks) stallTicks_ = 0;  // still stuck: try the other way next
    return escapeTo_;
}

void AutoplayBot::countPickups() {
    for (std::size_t i = 0; i < pickups_.size(); ++i) {
        const PickUpItem* item = pickups_[i].get();
        if (item == nullptr || counted_[i]) continue;
        if (item->mesh.get() == nullptr || item->mesh->activeSelf()) continue;
        counted_[i] = true;
        if (item->itemType == ItemType::KEY) {
            ++stats_.keys;
            ++record_.keys;
        }
        if (item->itemType == ItemType::GIFT) {
            ++stats_.gifts;
            ++record_.gifts;
        }
    }
}

void AutoplayBot::endRun(bool arena) {
    running_ = false;
    if (holding_) {
        rt_.input().release({pointerX_, 900.0F});
        holding_ = false;
    }
    if (const PlayerManager* player = PlayerManager::Instance()) {
        stats_.foodEaten += player->foodPoint;
        record_.food = player->foodPoint;
        if (!arena) {
            record_.deathZ = player->transform().position().z;
            record_.deathModule = moduleAt(record_.deathZ);
        }
    }
    stats_.distance += static_cast<double>(maxZ_ - runStartZ_);
    record_.distance = static_cast<double>(maxZ_ - runStartZ_);
    (arena ? stats_.reachedArena : stats_.deaths) += 1;
    if (!arena) record_.result = "died";
}

std::string AutoplayBot::moduleAt(float z) const {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return {};
    const engine::Transform& track = level->transform();
    std::string name;
    float start = -std::numeric_limits<float>::infinity();
    for (int i = 0; i < track.childCount(); ++i) {
        engine::GameObject& child = track.child(i).gameObject();
        const float at = child.transform().position().z;
        if (child.getComponent<ItemMap>() == nullptr || at > z || at <= start) continue;
        start = at;
        name = child.name();
    }
    return name;
}

float AutoplayBot::steerTarget(float lane, float x) {
    // The lane chosen now is acted on a reaction time later; the slots hold the last choices, and
    // after this one the next slot holds the oldest.
    const std::size_t n = lanes_.size();
    lanes_[lanesNext_] = lane;
    lanesNext_ = (lanesNext_ + 1) % n;
    if (++lanesSeen_ < n) return x;  // the run's first moments: straight on
    const float acted = lanes_[lanesNext_];
    if (skill_.steerError <= 0.0F) return acted;
    // A person makes for a new lane with an error, and keeps to it until the next new one.
    if (std::abs(acted - steerLane_) > kLaneStep / 2.0F) {
        steerLane_ = acted;
        steerOffset_ = skillRandom_.range(-skill_.steerError, skill_.steerError);
    }
    return acted + steerOffset_;
}

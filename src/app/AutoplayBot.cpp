#include "app/AutoplayBot.h"

#include "ads/AdsHelper.h"
#include "ads/SimulatedAdNetwork.h"
#include "ads/SimulatedAdScreen.h"
#include "battle/PowerBar.h"
#include "content/ProjectLayers.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PlayerStats.h"
#include "screens/PrizePanel.h"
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
constexpr float kPixelsPerUnit = 45.0F;  // the game's drag conversion
constexpr float kMaxDragPerTick = 40.0F;  // pixels: a quick but human flick
constexpr float kRunSpeed = 30.0F;        // units a second at the forward cap
constexpr float kSideSpeed = 10.0F;       // units a second the runner can count on sideways
constexpr float kMargin = 0.4F;           // room a person leaves around danger
constexpr float kLaneReach = 5.0F;        // lanes the bot considers, either side of the middle
constexpr float kLaneStep = 0.5F;
constexpr float kStallDistance = 0.5F;    // forward travel that counts as getting on
constexpr int kStallTicks = 45;           // ticks without it before the bot tries the other side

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
    if (releasePending_) {
        rt_.input().release(tapAt_);
        releasePending_ = false;
        return;
    }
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
    // End screens open over the battle's HUD: they come first.
    if (PrizePanel* prize = ui->prizePanel.get(); prize != nullptr && shown(&prize->gameObject())) {
        leavePrize(*prize);
        return;
    }
    for (const engine::GameObject* screen :
         {ui->surpriseGift.get() != nullptr ? &ui->surpriseGift->gameObject() : nullptr,
          ui->chestRewardPanel.get() != nullptr ? &ui->chestRewardPanel->gameObject() : nullptr,
          ui->losePanel.get() != nullptr ? &ui->losePanel->gameObject() : nullptr}) {
        if (!shown(screen)) continue;
        if (engine::Button* next = continueOf(*screen)) tap(*next);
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
        }
        if (engine::Button* upgrade = affordableUpgrade(*ui)) {
            ++stats_.upgradesBought;
            tap(*upgrade);
            return;
        }
        if (engine::Button* start = ui->clickToStartBtn.get()) tap(*start);
    }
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
    const PowerBar* bar = rt_.scene().findObjectOfType<PowerBar>();
    if (slap == nullptr || !slap->clickable() || bar == nullptr || bar->isStop) return;
    if (std::abs(bar->currentPoint) > aim_) return;
    tap(*slap);
    // Most taps land near the centre, a few go wide.
    aim_ = random_.range(0.0F, 1.0F) < 0.85F ? random_.range(2.0F, 10.0F) : random_.range(10.0F, 30.0F);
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
    // Half the time the bot takes the video offer, when there is a video to watch.
    if (!offerDecided_) {
        offerDecided_ = true;
        engine::Button* offer = buttonOf(prize.adBtn);
        zentro::sdk::AdsHelper* ads = zentro::sdk::AdsHelper::Instance();
        if (offer != nullptr && ads != nullptr && ads->isGift4Show(true) && random_.range(0, 2) == 0) {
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
    if (title == nullptr || bonusRun_) return;  // a bonus level ends on the prize screen without a battle
    const bool early = runLevel_ <= kEarlyLevels;
    if (title->text == "VICTORY") {
        ++stats_.battlesWon;
        if (early) ++stats_.earlyBattlesWon;
    } else if (title->text == "DEFEAT") {
        ++stats_.battlesLost;
        if (early) ++stats_.earlyBattlesLost;
    }
}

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
        scanLevel();
    }
    maxZ_ = std::max(maxZ_, p.z);
    countPickups();
    const float escape = escapeLane(p);
    const float lane = std::isnan(escape) ? chooseLane(p) : escape;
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
    // Slots of the last level's colliders are reused by this one's: old positions mean nothing.
    lastCentre_.clear();
    LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    std::vector<FoodItem*> food;
    std::vector<Obstacle*> obstacles;
    std::vector<PickUpItem*> pickups;
    level->gameObject().getComponentsInChildren(food);
    level->gameObject().getComponentsInChildren(obstacles);
    level->gameObject().getComponentsInChildren(pickups);
    for (FoodItem* f : food) food_.emplace_back(f);
    for (Obstacle* o : obstacles) obstacles_.emplace_back(o->gameObject());
    for (PickUpItem* k : pickups) pickups_.emplace_back(k->gameObject());
}

void AutoplayBot::gatherHazards(glm::vec3 p) const {
    hazards_.clear();
    const PlayerManager* player = PlayerManager::Instance();
    // Super power smashes whatever is in the way.
    if (player != nullptr && player->isSuperPower) return;
    for (const auto& h : obstacles_) {
        const engine::GameObject* o = h.get();
        if (!shown(o)) continue;
        const float z = o->transform().position().z;
        if (z < p.z - kDangerAhead || z > p.z + 2.0F * kDangerAhead) continue;
        colliders_.clear();
        o->getComponentsInChildren(colliders_);
        for (const engine::Collider* c : colliders_) {
            const glm::vec3 centre = c->worldCenter();
            // A moving part is judged where it will be when the runner gets there: its sideways
            // motion over the last tick, carried forward, widens what it blocks.
            glm::vec3& last = lastCentre_[c->id().index];
            const glm::vec3 velocity = last == glm::vec3(0.0F) ? glm::vec3(0.0F) : (centre - last) / engine::FrameClock::kTickSeconds;
            last = centre;
            if (centre.z < p.z - kDangerBehind || centre.z > p.z + kDangerAhead) continue;
            const float arrival = std::max(0.0F, centre.z - p.z) / kRunSpeed;
            const float drift = velocity.x * arrival;
            const float half = halfWidthOf(*c);
            // Only an obstacle's volume knocks the runner out; a wall's panel and its volume just
            // stand in the way, and the runner may slide along them.
            const bool deadly = c->isTrigger() && c->gameObject().layer() == project::kObstacleLayer;
            hazards_.push_back({{centre.x + drift / 2.0F, centre.y, centre.z}, half + std::abs(drift) / 2.0F + kMargin, deadly});
        }
    }
}

void AutoplayBot::gatherFood(glm::vec3 p) const {
    foodAhead_.clear();
    for (const auto& h : food_) {
        const FoodItem* item = h.get();
        if (item == nullptr || !shown(item->display.get())) continue;
        const glm::vec3 at = item->transform().position();
        const float dz = at.z - p.z;
        if (dz >= 1.0F && dz <= kFoodAhead) foodAhead_.push_back(at);
    }
}

float AutoplayBot::laneScore(float lane, glm::vec3 p) const {
    float score = -0.05F * std::abs(lane - p.x);
    for (const glm::vec3& at : foodAhead_) {
        if (std::abs(at.x - lane) <= 1.0F) score += 1.0F / (1.0F + (at.z - p.z) / 10.0F);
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
    for (const auto& h : pickups_) {
        const engine::GameObject* o = h.get();
        if (o == nullptr || counted_.contains(h.id().index)) continue;
        const PickUpItem* item = o->getComponent<PickUpItem>();
        if (item == nullptr || item->mesh.get() == nullptr || item->mesh->activeSelf()) continue;
        counted_.insert(h.id().index);
        if (item->itemType == ItemType::KEY) ++stats_.keys;
        if (item->itemType == ItemType::GIFT) ++stats_.gifts;
    }
}

void AutoplayBot::endRun(bool arena) {
    running_ = false;
    if (holding_) {
        rt_.input().release({pointerX_, 900.0F});
        holding_ = false;
    }
    if (const PlayerManager* player = PlayerManager::Instance()) stats_.foodEaten += player->foodPoint;
    stats_.distance += static_cast<double>(maxZ_ - runStartZ_);
    (arena ? stats_.reachedArena : stats_.deaths) += 1;
    counted_.clear();
}

#include "app/AutoplayBot.h"

#include "ads/AdsHelper.h"
#include "ads/SimulatedAdNetwork.h"
#include "ads/SimulatedAdScreen.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "screens/ChestRewardPanel.h"
#include "screens/LosePanel.h"
#include "screens/PrizePanel.h"
#include "screens/SurpriseGiftPanel.h"
#include "track/FoodItem.h"
#include "track/Obstacle.h"
#include "track/PickUpItem.h"

#include <algorithm>
#include <cmath>

namespace {

// What the bot sees ahead, in world units: a person reads the track about 1.5 s ahead at 30 u/s.
constexpr float kFoodAhead = 35.0F;
constexpr float kDangerAhead = 22.0F;
constexpr float kDangerBehind = 1.5F;
constexpr float kBodyHalfWidth = 0.9F;
constexpr float kPixelsPerUnit = 45.0F;  // the game's drag conversion
constexpr float kMaxDragPerTick = 40.0F;  // pixels: a quick but human flick
constexpr float kArenaGap = 30.0F;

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
    const GameManager* game = GameManager::Instance();
    UIController* ui = UIController::Instance();
    if (game == nullptr || ui == nullptr) return;

    if (game->gameStates == GameStates::Ingame && shown(ui->ingamePanel)) {
        run();
        return;
    }
    if (running_) endRun(false);
    for (const engine::GameObject* screen :
         {ui->surpriseGift.get() != nullptr ? &ui->surpriseGift->gameObject() : nullptr,
          ui->chestRewardPanel.get() != nullptr ? &ui->chestRewardPanel->gameObject() : nullptr,
          ui->losePanel.get() != nullptr ? &ui->losePanel->gameObject() : nullptr,
          ui->prizePanel.get() != nullptr ? &ui->prizePanel->gameObject() : nullptr}) {
        if (!shown(screen)) continue;
        if (engine::Button* next = continueOf(*screen)) tap(*next);
        return;
    }
    if (shown(ui->menuPanel)) {
        if (engine::Button* start = ui->clickToStartBtn.get()) tap(*start);
    }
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

void AutoplayBot::run() {
    PlayerManager* player = PlayerManager::Instance();
    LevelController* level = LevelController::Instance();
    if (player == nullptr || level == nullptr) return;
    const glm::vec3 p = player->transform().position();
    if (!running_) {
        running_ = true;
        ++stats_.runs;
        runStartZ_ = p.z;
        maxZ_ = p.z;
        scanLevel();
    }
    maxZ_ = std::max(maxZ_, p.z);
    countPickups();
    if (p.z >= static_cast<float>(level->mapLength) + kArenaGap) {
        endRun(true);
        // The arena is the end of the track for now: back to the menu for the next run.
        if (UIController* ui = UIController::Instance()) ui->OpenMenuUI(true);
        return;
    }
    const float lane = chooseLane(p);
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

float AutoplayBot::chooseLane(glm::vec3 p) const {
    const PlayerManager* player = PlayerManager::Instance();
    const bool smashing = player != nullptr && player->isSuperPower;
    // What lies ahead is gathered once a tick; the lanes are then scored against these short lists.
    hazards_.clear();
    if (!smashing) {
        for (const auto& h : obstacles_) {
            const engine::GameObject* o = h.get();
            if (!shown(o)) continue;
            const float z = o->transform().position().z;
            if (z < p.z - kDangerAhead || z > p.z + 2.0F * kDangerAhead) continue;
            colliders_.clear();
            o->getComponentsInChildren(colliders_);
            for (const engine::Collider* c : colliders_) {
                const glm::vec3 centre = c->worldCenter();
                if (centre.z < p.z - kDangerBehind || centre.z > p.z + kDangerAhead) continue;
                hazards_.push_back({centre, halfWidthOf(*c)});
            }
        }
    }
    foodAhead_.clear();
    for (const auto& h : food_) {
        const FoodItem* item = h.get();
        if (item == nullptr || !shown(item->display.get())) continue;
        const glm::vec3 at = item->transform().position();
        const float dz = at.z - p.z;
        if (dz >= 1.0F && dz <= kFoodAhead) foodAhead_.push_back(at);
    }
    float best = p.x;
    float bestScore = -1e30F;
    for (float lane = -5.0F; lane <= 5.0F; lane += 0.5F) {
        float score = -0.05F * std::abs(lane - p.x);
        for (const glm::vec3& at : foodAhead_) {
            if (std::abs(at.x - lane) <= 1.0F) score += 1.0F / (1.0F + (at.z - p.z) / 10.0F);
        }
        // The body sweeps from where it is to the lane: anything between is in the way too.
        const float lo = std::min(lane, p.x) - kBodyHalfWidth;
        const float hi = std::max(lane, p.x) + kBodyHalfWidth;
        for (const Hazard& h : hazards_) {
            const float nearZ = std::max(0.0F, h.centre.z - p.z);
            if (h.centre.x + h.halfWidth > lo && h.centre.x - h.halfWidth < hi) {
                score -= 1000.0F * (1.0F - nearZ / (kDangerAhead + 1.0F));
            }
        }
        if (score > bestScore) {
            bestScore = score;
            best = lane;
        }
    }
    return best;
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

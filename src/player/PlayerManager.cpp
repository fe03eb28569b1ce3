/*
 * Carries the player through a level: food sets body size and health and fills a combo that starts
 * a timed super power, while obstacles and falls end the run in a rag-doll. ResetPlayer restores
 * the starting state and gathers the doll's bodies that BecomeRagdoll later throws, so it has to
 * run before a death. Trigger contacts lead to GrapFood, SmashObstacle or PlayerDie, but only
 * while the shared game state is Ingame; PlayerDie leaves that state and schedules the lose
 * screen. In battle, SetHealthToMinus stores a hit and ApplyDamage takes it off.
 */
#include "player/PlayerManager.h"

#include "ads/AdsHelper.h"
#include "battle/BatlleEndGame.h"
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "core/RainbowShaderGraph.h"
#include "core/Rotate.h"
#include "core/UIController.h"
#include "engine/anim/Animator.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "player/HeadEquip.h"
#include "player/PlayerAnimationHandle.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "screens/PlayerStats.h"
#include "track/Obstacle.h"

#include <algorithm>

namespace {

constexpr glm::vec4 kYellow{1.0F, 0.92F, 0.016F, 1.0F};
constexpr glm::vec4 kRed{1.0F, 0.0F, 0.0F, 1.0F};
constexpr float kPullRadius = 15.0F;
constexpr float kPullFactor = 0.3F;
constexpr float kPhysicsFocus = 40.0F;

// Base health before food is added; 0 when there is no PlayerStats to ask.
int healthStat() {
    const PlayerStats* stats = PlayerStats::Instance();
    return stats != nullptr ? stats->levelHealth.value : 0;
}

engine::Image* comboGauge() {
    UIController* ui = UIController::Instance();
    return ui != nullptr ? ui->progressBarPower.get() : nullptr;
}

void stopRunning() {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->Stop("Running");
}

}  // namespace

// 25 points give 1.5; from 50 points on the size stays at 2.
float PlayerManager::sizeFor(int points) { return std::min(1.0F + 0.02F * static_cast<float>(points), 2.0F); }

void PlayerManager::Start() {
    ResetPlayer();
    const std::string worn = PrefsUtil::CurrentSkinUse;
    EquipHead(worn);
}

void PlayerManager::EquipHead(const std::string& itemName) {
    for (auto& h : headEquip) {
        if (HeadEquip* holder = h.get()) holder->EquipItem(itemName);
    }
}

void PlayerManager::ResetPlayer() {
    // A walk to the arena's mark or a jump still under way would carry the runner off the start.
    engine::Runtime::current().tweens().killAll(gameObject());
    transform().setPosition({0.0F, 0.0F, 0.0F});
    // The next step must see the runner at the start, not in the arena it has just left, where the
    // next level's volumes are about to appear.
    FocusPhysics();
    footPointCombo = 0.0F;
    if (RainbowShaderGraph* r = rainbow.get()) r->setEnabled(false);
    SetBodyMaterial(normal);
    if (engine::CharacterMover* c = capsule.get()) c->setEnabled(true);
    transform().setLocalEulerAngles({0.0F, 0.0F, 0.0F});

    // Resets repeat, so the list is rebuilt; otherwise each reset would add the same bodies again.
    rigidbodies.clear();
    if (engine::GameObject* doll = ragdoll.get()) {
        std::vector<engine::Rigidbody*> bodies;
        doll->getComponentsInChildren(bodies, true);
        for (engine::Rigidbody* b : bodies) {
            // Kinematic until BecomeRagdoll releases them, so the animator and not the simulation
            // holds the doll's pose.
            b->setKinematic(true);
            rigidbodies.emplace_back(b);
        }
        if (engine::Animator* a = ragdollAnimator.get()) {
            a->setEnabled(true);
            a->play("Idle");
        }
        // The callback runs 0.2 s later and holds a handle, not the raw pointer, so it can check
        // that the doll still exists.
        engine::Handle<engine::GameObject> hide(doll);
        engine::Runtime::current().routines().invoke(*this, 0.2F, [hide] {
            if (engine::GameObject* d = hide.get()) d->setActive(false);
        });
    }
    if (PlayerStats* stats = PlayerStats::Instance()) stats->EquipSkin(PrefsUtil::CurrentSkinUse);
    if (PlayerAnimationHandle* body = playerAnimation.get()) body->gameObject().setActive(true);

    healthMinus = 0;
    foodPoint = 0;
    currentHealth = healthStat();
    if (PlayerAnimationHandle* body = playerAnimation.get()) {
        if (engine::Animator* a = body->animator.get()) a->crossFade("Idle", 0.0F);
    }
    // Has to come after food and combo are zeroed: it derives scale 1, the bare health stat and an
    // empty gauge from them.
    OnFoodPointChange();
}

// A negative value can take food no lower than 0: 3 points and -5 leave 0. During super power food
// still adds size and health, but nothing goes toward the next combo.
void PlayerManager::GrapFood(int value) {
    foodPoint = std::max(0, foodPoint + value);
    if (!isSuperPower) footPointCombo += static_cast<float>(value);
    OnFoodPointChange();
}

void PlayerManager::OnFoodPointChange() {
    const float s = sizeFor(foodPoint);
    transform().setLocalScale({s, s, s});
    // Health is computed afresh, not added to: a stat of 20 with 7 points gives 27, whatever it
    // was before. Damage applied earlier is therefore overwritten by the next food change.
    currentHealth = healthStat() + foodPoint;
    // During super power the gauge belongs to the countdown in SuperPower, so food must not redraw
    // it. Otherwise 15 combo points of 30 show as half full.
    if (!isSuperPower) SetComboGauge(std::clamp(footPointCombo / static_cast<float>(kComboForSuperPower), 0.0F, 1.0F), false);
    if (footPointCombo >= static_cast<float>(kComboForSuperPower)) {
        engine::Runtime::current().routines().start(*this, SuperPower());
        // Points beyond the threshold are dropped: a combo of 32 restarts from 0, not 2. Left
        // standing, it would start another routine at the next food change.
        footPointCombo = 0.0F;
    }
}

void PlayerManager::SetComboGauge(float fill, bool countingDown) {
    engine::Image* gauge = comboGauge();
    if (gauge == nullptr) return;
    gauge->setFillAmount(fill);
    // Filling up it warms from yellow to red; counting down it cools from red back to yellow.
    gauge->color = countingDown ? kRed + (kYellow - kRed) * fill : kYellow + (kRed - kYellow) * fill;
}

void PlayerManager::SetBodyMaterial(const std::shared_ptr<engine::Material>& material) {
    // An unassigned material leaves the body wearing what it has.
    if (!material) return;
    if (engine::MeshRenderer* mesh = skinnedMesh.get()) mesh->material = material;
    for (auto& limb : limbMeshes) {
        if (engine::MeshRenderer* mesh = limb.get()) mesh->material = material;
    }
}

// Spread over frames: each pass adds the frame's time and redraws the gauge, so 1.25 s in it
// stands at 0.75. The flag stays set throughout, which is what turns on the pull in Update and the
// smashing in the trigger handlers.
engine::Routine PlayerManager::SuperPower() {
    isSuperPower = true;
    SetBodyMaterial(super);
    if (RainbowShaderGraph* r = rainbow.get()) r->setEnabled(true);
    float t = 0.0F;
    while (t < kSuperPowerSeconds) {
        t += scene().deltaTime();
        SetComboGauge(std::clamp(1.0F - t / kSuperPowerSeconds, 0.0F, 1.0F), true);
        co_await engine::NextFrame{};
    }
    if (RainbowShaderGraph* r = rainbow.get()) r->setEnabled(false);
    isSuperPower = false;
    SetBodyMaterial(normal);
}

void PlayerManager::FocusPhysics() {
    // Only what is near the player needs following; the rest of the track sleeps.
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::currentOrNull()) {
        world->setFocus(transform().position(), kPhysicsFocus);
    }
}

bool PlayerManager::IsRunning() const {
    const GameManager* game = GameManager::Instance();
    return game != nullptr && game->gameStates == GameStates::Ingame;
}

// The viewer position is passed on before the world check, so spinners get it even without
// physics. The fall check and the food pull both come after that check.
void PlayerManager::Update() {
    // The camera follows the runner, so spinners far from it are out of sight.
    Rotate::setViewer(engine::Runtime::current(), transform().position());
    engine::PhysicsWorld* world = engine::PhysicsWorld::currentOrNull();
    if (world == nullptr) return;
    FocusPhysics();
    if (IsRunning() && transform().position().y < kFallLimitY) {
        PlayerDie();
        // The runner is a rag-doll now, so this tick pulls nothing in.
        return;
    }
    // An empty layer mask selects nothing to pull, so the query is skipped.
    if (!isSuperPower || layerCheck == 0) return;
    nearby_.clear();
    const glm::vec3 me = transform().position();
    world->overlapSphere(me, kPullRadius, layerCheck, nearby_);
    // Aims one unit above the player's origin rather than at the ground under it.
    const glm::vec3 goal = me + glm::vec3(0.0F, 1.0F, 0.0F);
    for (engine::Collider* c : nearby_) {
        engine::Transform& t = c->transform();
        // Covers 30 % of the remaining distance each tick, so items slow as they close in: 10
        // units away becomes 7, then 4.9.
        t.setPosition(t.position() + (goal - t.position()) * kPullFactor);
    }
}

void PlayerManager::SmashObstacle(engine::GameObject& other) {
    // Objects without an Obstacle component are left as they are.
    if (Obstacle* obstacle = other.getComponent<Obstacle>()) obstacle->DestroyObstacle();
}

void PlayerManager::OnTriggerEnter(engine::Collider& other) {
    // The track moves on under the menu and the end screens; only a runner meets it.
    if (!IsRunning()) return;
    engine::GameObject& o = other.gameObject();
    const std::string& layer = engine::Layers::layerToName(o.layer());
    if (layer == "ItemGround") {
        GrapFood(1);
    } else if (layer == "Obstacle") {
        if (isSuperPower) {
            SmashObstacle(o);
        } else {
            // This also ends the Ingame state, so a second obstacle touched afterwards stops at
            // the check above and death is handled once.
            PlayerDie();
        }
    } else if (layer == "Wall" && isSuperPower) {
        // Without super power a wall contact does nothing here; unlike an obstacle, it does not
        // kill.
        SmashObstacle(o);
    }
}

void PlayerManager::OnTriggerStay(engine::Collider& other) {
    // A wall is smashed even when super power starts while the player is already inside it.
    engine::GameObject& o = other.gameObject();
    if (IsRunning() && isSuperPower && engine::Layers::layerToName(o.layer()) == "Wall") SmashObstacle(o);
}

// Swaps the animated body for the doll. The doll's animator goes off so it no longer sets the
// pose, the mover is disabled, and each body is made dynamic before it gets the launch velocity.
void PlayerManager::BecomeRagdoll(glm::vec3 velocity) {
    if (engine::GameObject* doll = ragdoll.get()) doll->setActive(true);
    if (engine::Animator* a = ragdollAnimator.get()) a->setEnabled(false);
    if (PlayerAnimationHandle* body = playerAnimation.get()) body->gameObject().setActive(false);
    if (engine::CharacterMover* c = capsule.get()) c->setEnabled(false);
    for (auto& h : rigidbodies) {
        if (engine::Rigidbody* b = h.get()) {
            b->setKinematic(false);
            b->setVelocity(velocity);
        }
    }
}

void PlayerManager::PlayerDie() {
    stopRunning();
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("DeadSound", 1.0F);
    BecomeRagdoll({0.0F, 5.0F, -5.0F});
    // IsRunning turns false from here on, which keeps Update from reporting the same fall every
    // tick.
    if (GameManager* game = GameManager::Instance()) game->gameStates = GameStates::Endgame;
    engine::Runtime::current().routines().start(*this, ShowPanelLose());
}

engine::Routine PlayerManager::ShowPanelLose() {
    co_await engine::WaitSeconds{1.0F};
    // An interstitial reports both that it showed and that it closed; the lose screen opens once,
    // so the level's end is recorded once.
    auto opened = std::make_shared<bool>(false);
    auto openLoseScreen = [opened] {
        if (*opened) return;
        *opened = true;
        if (UIController* ui = UIController::Instance()) ui->OpenUIFailLevel();
    };
    auto* ads = zentro::sdk::AdsHelper::Instance();
    const bool shown = ads != nullptr &&
                       ads->showFull(false, GameRes::Level - 1, "LoseLevel", true, [openLoseScreen](zentro::sdk::AD_State state) {
                           if (state == zentro::sdk::AD_State::AD_SHOW || state == zentro::sdk::AD_State::AD_CLOSE)
                               openLoseScreen();
                       });
    // With no ads helper, or when it reports that nothing was shown, the screen is opened
    // directly; the flag covers a callback that has already opened it.
    if (!shown) openLoseScreen();
}

void PlayerManager::ApplyDamage() {
    currentHealth -= healthMinus;
    // Each stored hit counts once: another call without a new SetHealthToMinus subtracts nothing.
    healthMinus = 0;
    BatlleEndGame* battle = batlleEnd.get();
    if (currentHealth <= 0) {
        stopRunning();
        BecomeRagdoll({0.0F, 5.0F, -10.0F});
        if (GameManager* game = GameManager::Instance()) game->gameStates = GameStates::Endgame;
        // A hit of 30 on 25 health gives -5; it is set to 0 before the battle checks the result
        // and redraws the bar.
        currentHealth = 0;
        if (battle != nullptr) battle->CheckBattleResult();
    }
    if (battle != nullptr) battle->UpdateHPBar();
}

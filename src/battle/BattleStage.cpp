#include "battle/BattleStage.h"

#include "battle/BatlleEndGame.h"
#include "battle/BattleRules.h"
#include "battle/DollyRail.h"
#include "battle/EnemyManager.h"
#include "battle/PlaneScore.h"
#include "core/AudioManager.h"
#include "core/CameraController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/FollowCamera.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/ParticleEffect.h"
#include "engine/scene/RailCamera.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TextLabel3D.h"
#include "player/PlayerAnimationHandle.h"
#include "player/PlayerManager.h"
#include "screens/ShowBanner.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr float kPi = 3.1415926F;
constexpr glm::vec4 kBossHurt{1.0F, 0.86F, 0.18F, 1.0F};    // the player's blow: gold
constexpr glm::vec4 kPlayerHurt{1.0F, 0.32F, 0.30F, 1.0F};  // the boss's blow: red
constexpr glm::vec4 kOutline{0.16F, 0.12F, 0.24F, 1.0F};
constexpr glm::vec4 kTurnYours{0.25F, 0.55F, 0.98F, 1.0F};
constexpr glm::vec4 kTurnBoss{0.93F, 0.24F, 0.30F, 1.0F};
constexpr glm::vec4 kGlory{1.0F, 0.62F, 0.10F, 1.0F};
// Where the follow camera watches the boss from once it has come down, in its frame: behind and
// above, looking at it.
constexpr glm::vec3 kLandedOffset{0.0F, 14.0F, 22.0F};
constexpr glm::vec3 kLandedLook{0.0F, 1.0F, 0.0F};
// The word "WindUp" of the character rig: the arm drawn back over any state.
constexpr const char* kWindUp = "WindUp";

float approach(float value, float target, float step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

void oneShot(const char* name, float volume) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot(name, volume);
}

void banner(const std::string& text, const std::string& sub, glm::vec4 color, float seconds) {
    if (ShowBanner* b = ShowBanner::Instance()) b->Show(text, sub, color, seconds);
}

engine::Animator* bossAnimator(const BatlleEndGame& battle) {
    const EnemyManager* boss = battle.enemy.get();
    return boss != nullptr ? boss->animator.get() : nullptr;
}

bool swinging(const engine::Animator* a) { return a != nullptr && a->currentState().starts_with("Attack"); }

// The multiplier the battle pays, as the aimed plane's label shows it.
std::string aimedMultiplier(const BatlleEndGame& battle) {
    if (battle.listPlane.empty()) return {};
    const PlaneScore* aimed = battle.listPlane[static_cast<std::size_t>(battle.powerPos)].get();
    const engine::TextLabel3D* label = aimed != nullptr ? aimed->text.get() : nullptr;
    return label != nullptr ? label->text : std::string();
}

}  // namespace

float BattleStage::BlowStrength(int damage, float fullHealth) {
    if (damage <= 0) return 0.0F;
    if (!(fullHealth > 0.0F)) return 1.0F;
    return std::clamp(static_cast<float>(damage) / fullHealth * 3.0F, 0.3F, 1.0F);
}

std::pair<float, float> BattleStage::DamageFloat(float t, float seconds, float rise) {
    if (t < 0.0F || t >= seconds || !(seconds > 0.0F)) return {0.0F, 0.0F};
    const float x = t / seconds;
    // Quick up, slowing; opaque for the first half, then fading.
    const float up = rise * (1.0F - (1.0F - x) * (1.0F - x));
    const float alpha = x < 0.5F ? 1.0F : 1.0F - (x - 0.5F) / 0.5F;
    return {up, alpha};
}

void BattleStage::startWatching(BatlleEndGame& battle) {
    watching_ = true;
    if (const EnemyManager* boss = battle.enemy.get()) {
        if (const engine::Animator* a = boss->animator.get()) boss_.body = engine::Handle<engine::GameObject>(a->gameObject());
        boss_.health = boss->healthCurrent;
    }
    if (const PlayerManager* player = battle.playerManager.get()) {
        if (const PlayerAnimationHandle* body = player->playerAnimation.get())
            player_.body = engine::Handle<engine::GameObject>(body->gameObject());
        player_.health = player->currentHealth;
    }
    for (Fighter* f : {&boss_, &player_}) {
        if (const engine::GameObject* body = f->body.get()) f->rest = body->transform().localPosition();
    }
}

void BattleStage::hit(Fighter& who, engine::TextLabel3D* label, int damage, float fullHealth) {
    who.strength = BlowStrength(damage, fullHealth);
    // A flash still on shows the colours it took, which must not be kept as the true ones.
    if (who.flash >= 0.0F) {
        for (auto& [material, colour] : who.colours) material->color = colour;
    }
    who.colours.clear();
    if (const engine::GameObject* body = who.body.get()) {
        std::vector<engine::MeshRenderer*> renderers;
        body->getComponentsInChildren(renderers);
        for (engine::MeshRenderer* r : renderers) {
            if (!r->material) continue;
            const bool seen = std::any_of(who.colours.begin(), who.colours.end(),
                                          [r](const auto& c) { return c.first == r->material; });
            if (!seen) who.colours.emplace_back(r->material, r->material->color);
        }
        for (auto& [material, colour] : who.colours) material->color = glm::mix(colour, glm::vec4(1.0F), 0.75F);
    }
    who.flash = 0.0F;
    who.knock = 0.0F;
    who.floatT = 0.0F;
    if (label != nullptr) {
        label->text = fmt::format("-{}", damage);
        label->size = 0.5F + 0.35F * who.strength;
        label->outline = kOutline;
    }
    shakeT_ = 0.0F;
    shakeAmount_ = settings.shake * who.strength;
    oneShot("SlapImpact", 0.5F + 0.5F * who.strength);
}

void BattleStage::animate(Fighter& who, engine::TextLabel3D* label, float dt) {
    engine::GameObject* body = who.body.get();
    const float scale = body != nullptr && body->transform().parent() != nullptr ? body->transform().parent()->localScale().x
                                                                                 : 1.0F;
    if (who.flash >= 0.0F) {
        who.flash += dt;
        if (who.flash >= settings.flashSeconds) {
            for (auto& [material, colour] : who.colours) material->color = colour;
            who.colours.clear();
            who.flash = -1.0F;
        }
    }
    if (who.knock >= 0.0F && body != nullptr) {
        who.knock += dt;
        const float x = std::min(who.knock / settings.knockSeconds, 1.0F);
        // Its own back is its local -z: knocked straight away from the one who hit it.
        const float back = settings.knockBack * who.strength * scale * std::sin(kPi * x) * (1.0F - 0.3F * x);
        body->transform().setLocalPosition(who.rest - glm::vec3(0.0F, 0.0F, back / std::max(scale, 0.01F)));
        if (x >= 1.0F) who.knock = -1.0F;
    }
    if (label != nullptr) {
        if (who.floatT >= 0.0F) who.floatT += dt;
        const auto [rise, alpha] = DamageFloat(who.floatT, settings.damageSeconds, settings.damageRise * scale);
        label->color = who.floatT >= 0.0F ? (label == bossDamage.get() ? kBossHurt : kPlayerHurt) : glm::vec4(0.0F);
        label->color.a = alpha;
        label->outline.a = alpha;
        if (body != nullptr)
            label->transform().setPosition(body->transform().position() + glm::vec3(0.0F, 2.05F * scale + rise, 0.0F));
        if (alpha <= 0.0F) who.floatT = -1.0F;
    }
}

void BattleStage::stageTurns(BatlleEndGame& battle, float dt) {
    engine::Animator* boss = bossAnimator(battle);
    if (battle.isMyTurn && !wasMyTurn_ && !battle.isEnd) {
        banner(wasEnd_ || firstTurnShown_ ? "YOUR TURN!" : "FIGHT!", "Stop the arrow in the green", kTurnYours,
               settings.bannerSeconds);
        firstTurnShown_ = true;
        bossTurnT_ = -1.0F;
        bossSwung_ = false;
    }
    if (!battle.isMyTurn && wasMyTurn_ && !battle.isEnd) {
        banner("BOSS'S TURN!", "Brace yourself!", kTurnBoss, settings.bossBannerSeconds);
        oneShot("BossTurn", 0.8F);
        bossTurnT_ = 0.0F;
        windUpSounded_ = false;
    }
    // The tap is the player's answer: the turn's banner goes at once and leaves the slap in view.
    if (battle.isMyTurn && !battle.canClick && !battle.isEnd && wasAiming_) {
        if (ShowBanner* b = ShowBanner::Instance(); b != nullptr && b->shown()) b->Hide();
    }
    wasAiming_ = battle.isMyTurn && battle.canClick;
    wasMyTurn_ = battle.isMyTurn;
    if (boss == nullptr) return;
    float windUp = boss->getFloat(kWindUp);
    if (bossTurnT_ >= 0.0F && !battle.isEnd) {
        bossTurnT_ += dt;
        if (swinging(boss)) {
            bossSwung_ = true;
            bossTurnT_ = -1.0F;
        } else {
            windUp = std::min(bossTurnT_ / settings.windUpSeconds, 1.0F);
            if (!windUpSounded_ && bossTurnT_ >= 0.25F) {
                windUpSounded_ = true;
                oneShot("BossWindUp", 0.8F);
            }
        }
    }
    // Released fast once the swing takes over: the swing starts from the arm drawn back.
    if (bossTurnT_ < 0.0F) windUp = approach(windUp, 0.0F, dt * 8.0F);
    boss->setFloat(kWindUp, windUp);
    // Puffed up as it loads the blow.
    if (engine::GameObject* body = boss_.body.get()) body->transform().setLocalScale(glm::vec3(1.0F + 0.12F * windUp));
}

void BattleStage::stageCamera(BatlleEndGame& battle, DollyRail& layout, float dt) {
    const bool playerStrike = battle.isMyTurn && !battle.canClick && !battle.isEnd;
    // The boss's whole turn, its wind-up too, is watched from in front of it.
    const bool bossStrike = (bossSwung_ || bossTurnT_ >= 0.0F) && !battle.isMyTurn && !battle.isEnd;
    const engine::GameObject* mark = battle.playerPos.get();
    const engine::GameObject* bossMark = battle.enemyPos.get();
    const float s = std::max(layout.scale, 0.01F);
    const glm::vec3 pivot = layout.pivot;
    const auto local = [&](glm::vec3 desired) { return pivot + (desired - pivot) / s; };
    float target = 0.0F;
    if ((playerStrike || bossStrike || victory_) && mark != nullptr) {
        target = 1.0F;
        const glm::vec3 at = mark->transform().localPosition();
        if (victory_) {
            // The winner turned round to face the way it came: its face, from the front and a little
            // aside, looked at where its face is rather than at its feet.
            if (engine::RailCamera* rail = battle.dollyCamera.get()) rail->setLookAt(layout.focus.get());
            layout.localCloseUp = local(at + glm::vec3(2.0F * s, 2.0F * s, -7.0F * s));
            layout.localCloseUpFocus = local(at + glm::vec3(0.0F, 0.9F * s, 0.0F));
        } else {
            // From the side, both fighters in profile and a little ahead of the one who swings, far
            // enough for the pair to fit the narrow portrait view.
            const float gap = bossMark != nullptr ? bossMark->transform().localPosition().z : 1.0F;
            const float width = gap + 1.6F * s;
            const float distance = (width * 0.5F + 0.8F * s) / 0.3F;
            const float ahead = (playerStrike ? 0.35F : -0.35F) * distance;
            const glm::vec3 middle = at + glm::vec3(0.0F, 1.2F * s, gap * 0.5F);
            // A little from above, so the gauge pinned low in front of the camera stays over the
            // floor rather than sinking into it, and the fighters stand under the health bars.
            layout.localCloseUp = local(middle + glm::vec3(distance * 0.9F, distance * 0.32F, ahead));
            layout.localCloseUpFocus = local(middle + glm::vec3(0.0F, -0.1F * s, 0.0F));
        }
    }
    closeUp_ = approach(closeUp_, target, settings.closeUpSpeed * dt);
    // Eased, so the camera sets off and arrives gently.
    layout.closeUp = closeUp_ * closeUp_ * (3.0F - 2.0F * closeUp_);
    if (shakeT_ >= 0.0F) {
        shakeT_ += dt;
        const float left = 1.0F - shakeT_ / settings.shakeSeconds;
        if (left <= 0.0F) {
            shakeT_ = -1.0F;
            layout.shake = glm::vec3(0.0F);
        } else {
            const float a = shakeAmount_ * left;
            layout.shake = a * glm::vec3(std::sin(shakeT_ * 71.0F), std::sin(shakeT_ * 93.0F + 1.3F), 0.0F);
        }
    }
}

void BattleStage::showPlaneNumbers(const BatlleEndGame& battle, bool shown) {
    for (const auto& plane : battle.listPlane) {
        engine::TextLabel3D* label = plane.get() != nullptr ? plane->text.get() : nullptr;
        if (label == nullptr) continue;
        label->color.a = shown ? 1.0F : 0.0F;
        label->outline.a = label->color.a;
    }
}

void BattleStage::stageFlight(BatlleEndGame& battle) {
    const EnemyManager* boss = battle.enemy.get();
    const bool knockedOut = battle.isEnd && boss != nullptr && boss->healthCurrent <= 0;
    // The row's numbers wait for the flight: behind the fight they only crowd the view, and each
    // one drawn holds a large texture.
    if (!knockedOut) {
        if (!battle.listPlane.empty() && !planesHidden_) {
            showPlaneNumbers(battle, false);
            planesHidden_ = true;
        }
        return;
    }
    if (!wasEnd_) {
        banner("K.O.!", "", kGlory, 1.4F);
        showPlaneNumbers(battle, true);
    }
    const engine::GameObject* doll = boss->ragdoll.get();
    const engine::GameObject* part = doll != nullptr && doll->childCount() > 2 ? &doll->child(2) : doll;
    if (engine::GameObject* shadow = bossShadow.get(); shadow != nullptr && part != nullptr && part->activeInHierarchy()) {
        // Straight down onto the planes, whatever the sun says: a shadow beside a flying body
        // reads as a second thing, not as where it will come down.
        const glm::vec3 p = part->transform().position();
        const float floor = transform().position().y;
        const float height = std::max(p.y - floor, 0.0F);
        const float size = std::clamp(1.0F - height / 30.0F, 0.35F, 1.0F) * 2.4F * boss->transform().localScale().x;
        shadow->setActive(true);
        shadow->transform().setPosition({p.x, floor + 0.03F, p.z});
        shadow->transform().setLocalScale({size, 1.0F, size});
    }
    if (!battle.isFinish || landed_) return;
    landed_ = true;
    // The plane that pays is the one aimed at, and the launch comes down on it: that one is lit.
    // One touched on the way there, turned to the rules' green, is laid over in its own colour, so
    // only the plane that counts stands out.
    const PlaneScore* aimed = battle.listPlane.empty() ? nullptr
                                                       : battle.listPlane[static_cast<std::size_t>(battle.powerPos)].get();
    if (aimed == nullptr) return;
    for (std::size_t j = 0; j < battle.listPlane.size(); ++j) {
        const PlaneScore* plane = battle.listPlane[j].get();
        engine::GameObject* cover = touchedCover.get();
        if (plane == nullptr || plane == aimed || !plane->landedOn() || cover == nullptr) continue;
        cover->setActive(true);
        cover->transform().setPosition(plane->transform().position());
        if (auto* r = cover->getComponentInChildren<engine::MeshRenderer>())
            r->material->color = BattleRules::RampColor(battle.color1, battle.color2, static_cast<int>(j) + 1);
    }
    const glm::vec3 at = aimed->transform().position();
    if (engine::GameObject* plate = landingPlate.get()) {
        plate->setActive(true);
        plate->transform().setPosition(at);
    }
    if (engine::TextLabel3D* label = landingLabel.get()) {
        label->text = fmt::format("x{}", aimedMultiplier(battle));
        // Over the near half of the plate, between the camera and the boss come to rest on it.
        label->transform().setPosition(at + glm::vec3(0.0F, 2.5F, 0.0F) - transform().forward() * 3.0F);
        label->gameObject().setActive(true);
    }
    // The big multiplier says it all: the row's own numbers leave the view, the text they hold
    // (which the reward reads) untouched.
    showPlaneNumbers(battle, false);
    // Back and up from the boss come to rest, looking at it: the lit plane under it, the finish
    // gate behind.
    if (engine::FollowCamera* camera = CameraController::Follow()) {
        camera->settings.offset = kLandedOffset;
        camera->settings.lookOffset = kLandedLook;
    }
    if (engine::ParticleEffect* burst = landingBurst.get()) {
        burst->gameObject().setActive(true);
        burst->transform().setPosition(at + glm::vec3(0.0F, 1.0F, 0.0F));
        burst->Play();
    }
    oneShot("PlaneDing", 0.9F);
    oneShot("Confetti", 0.7F);
}

void BattleStage::stageVictory(BatlleEndGame& battle) {
    if (victory_ || !battle.isEnd || !landed_) return;
    const PlayerManager* player = battle.playerManager.get();
    const PlayerAnimationHandle* body = player != nullptr ? player->playerAnimation.get() : nullptr;
    const engine::Animator* a = body != nullptr ? body->animator.get() : nullptr;
    if (a == nullptr || a->currentState() != "Victory") return;
    victory_ = true;
    const std::string multiplier = aimedMultiplier(battle);
    banner("VICTORY!", multiplier.empty() ? std::string() : fmt::format("Coins x{}", multiplier), kGlory, 3.6F);
    if (engine::ParticleEffect* confetti = victoryConfetti.get()) {
        confetti->gameObject().setActive(true);
        confetti->Play();
    }
    oneShot("VictorySting", 0.8F);
    oneShot("Confetti", 0.8F);
}

void BattleStage::LateUpdate() {
    auto* battle = gameObject().getComponent<BatlleEndGame>();
    if (battle == nullptr) return;
    if (!watching_) {
        if (battle->playerManager.get() == nullptr) return;
        startWatching(*battle);
    }
    const float dt = scene().deltaTime();
    if (const EnemyManager* boss = battle->enemy.get()) {
        if (boss->healthCurrent < boss_.health)
            hit(boss_, bossDamage.get(), boss_.health - boss->healthCurrent, battle->maxHpEnemy);
        boss_.health = boss->healthCurrent;
    }
    if (const PlayerManager* player = battle->playerManager.get()) {
        if (player->currentHealth < player_.health)
            hit(player_, playerDamage.get(), player_.health - player->currentHealth, battle->maxHpPlayer);
        player_.health = player->currentHealth;
    }
    animate(boss_, bossDamage.get(), dt);
    animate(player_, playerDamage.get(), dt);
    stageTurns(*battle, dt);
    engine::RailCamera* rail = battle->dollyCamera.get();
    if (auto* layout = rail != nullptr ? rail->gameObject().getComponent<DollyRail>() : nullptr)
        stageCamera(*battle, *layout, dt);
    stageFlight(*battle);
    stageVictory(*battle);
    wasEnd_ = battle->isEnd;
}

/*
 * Registers for two events of the boss's clips and passes them up to the components above the
 * model. SendDamage, fired by the boss's slap, plays the sound, spawns the effect and hands the
 * turn on; TakeDamage has EnemyManager apply the damage stored in it. Update meanwhile returns
 * finished clips to Idle.
 */
#include "battle/EnemyAnimationHandle.h"

#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "core/AudioManager.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Scene.h"

#include <string>

namespace {

// The rfind from position 0 is a prefix test, so any state whose name begins with "Attack" counts.
bool settlesToIdle(const std::string& state) { return state == "Jump" || state == "TakeDamage" || state.rfind("Attack", 0) == 0; }

}  // namespace

void EnemyAnimationHandle::Awake() {
    engine::Animator* a = animator.get();
    if (a == nullptr) return;
    a->addEventHandler(*this, "SendDamage", [this](int index) { SendDamage(index); });
    a->addEventHandler(*this, "TakeDamage", [this] { TakeDamage(); });
}

void EnemyAnimationHandle::Update() {
    engine::Animator* a = animator.get();
    // During a fade the clip is left alone, or the cross-fade to Idle would be started over.
    if (a == nullptr || a->isFading() || a->normalizedTime() < 1.0F) return;
    if (settlesToIdle(a->currentState())) a->crossFade("Idle", 0.1F);
}

void EnemyAnimationHandle::SendDamage(int index) {
    // The clip's event supplies the number: index 2 plays "SlapSound2".
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("SlapSound" + std::to_string(index), 1.0F);
    if (fxSlapTemplate) {
        const engine::GameObject* at = posFxSlap.get();
        const glm::vec3 where = at != nullptr ? at->transform().position() : transform().position();
        engine::GameObject& fx = fxSlapTemplate.instantiate(scene(), nullptr, where);
        // Stars round the cheek, not over the screen: the health bars sit above the fighters.
        fx.transform().setLocalScale({1.3F, 1.3F, 1.3F});
        scene().destroy(fx, 4.0F);
    }
    EnemyManager* boss = gameObject().getComponentInParent<EnemyManager>();
    // The battle handle is null until the battle starts; a slap event before that is only seen and
    // heard.
    if (BatlleEndGame* battle = boss != nullptr ? boss->batlleEnd.get() : nullptr) battle->HandleNextTurn(false);
}

void EnemyAnimationHandle::TakeDamage() {
    if (EnemyManager* boss = gameObject().getComponentInParent<EnemyManager>()) boss->ApplyDamage();
}

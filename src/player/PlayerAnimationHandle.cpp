/*
 * Connects named animation events to the battle and to the runner's object. Awake registers the
 * handlers; from then on the clip's timing decides when pending damage lands, when a slap is heard
 * and the turn passes on, and when the runner leaps to the finish. The PlayerManager is looked up
 * among the parents at each event.
 */
#include "player/PlayerAnimationHandle.h"

#include "battle/BatlleEndGame.h"
#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "player/PlayerManager.h"

#include <string>

void PlayerAnimationHandle::Awake() {
    engine::Animator* a = animator.get();
    if (a == nullptr) return;
    a->addEventHandler(*this, "TakeDamage", [this] { TakeDamage(); });
    a->addEventHandler(*this, "SendDamage", [this](int index) { SendDamage(index); });
    a->addEventHandler(*this, "PrepareJump", [this] { PrepareJump(); });
}

// The amount was stored beforehand through SetHealthToMinus; the event only sets the moment it is
// taken off.
void PlayerAnimationHandle::TakeDamage() {
    if (PlayerManager* player = gameObject().getComponentInParent<PlayerManager>()) player->ApplyDamage();
}

void PlayerAnimationHandle::SendDamage(int index) {
    // The index picks the sound by name: 2 plays "SlapSound2".
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayOneShot("SlapSound" + std::to_string(index), 1.0F);
    const engine::GameObject* at = posFxSlap.get();
    const glm::vec3 where = at != nullptr ? at->transform().position() : transform().position();
    engine::Scene& s = scene();
    if (fxSlap) {
        engine::GameObject& fx = fxSlap.instantiate(s, nullptr, where);
        fx.transform().setLocalScale({2.0F, 2.0F, 2.0F});
        s.destroy(fx, 4.0F);
    }
    if (fxSlapHit) s.destroy(fxSlapHit.instantiate(s, nullptr, where), 4.0F);
    PlayerManager* player = gameObject().getComponentInParent<PlayerManager>();
    if (BatlleEndGame* battle = player != nullptr ? player->batlleEnd.get() : nullptr) battle->HandleNextTurn(true);
}

void PlayerAnimationHandle::PrepareJump() {
    PlayerManager* player = gameObject().getComponentInParent<PlayerManager>();
    const engine::GameObject* finish = scene().findWithTag("Finish");
    if (player == nullptr || finish == nullptr) return;
    engine::TweenManager& tweens = engine::Runtime::current().tweens();
    // The runner may be gone when the jump ends, so the callback holds a handle and checks it
    // before turning the body straight.
    engine::Handle<engine::GameObject> body(player->gameObject());
    tweens.jump(player->gameObject(), finish->transform().position(), 5.0F, 1, 2.0F)
        .setEase(engine::Ease::OutBack)
        .onComplete([body, &tweens] {
            if (engine::GameObject* b = body.get()) tweens.rotate(*b, {0.0F, 0.0F, 0.0F}, 0.5F);
        });
}

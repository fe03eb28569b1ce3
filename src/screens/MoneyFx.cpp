/*
 * Flies the child coins from a burst's start to a target, using tweens. PlayFx moves the parent,
 * stops old tweens and lets ResetFx stack the coins at the rest position Start recorded, so a
 * burst begins from the same layout wherever the last one was cut off.
 */
#include "screens/MoneyFx.h"

#include "engine/Runtime.h"
#include "engine/scene/Transform.h"

void MoneyFx::Start() {
    if (transform().childCount() > 0) firstPos = transform().child(0).localPosition();
}

void MoneyFx::ResetFx() {
    engine::Transform& self = transform();
    for (int i = 0; i < self.childCount(); ++i) self.child(i).setLocalPosition(firstPos);
}

void MoneyFx::PlayFx(float x, float y, float z) {
    transform().setPosition({x, y, z});
    engine::TweenManager& tweens = engine::Runtime::current().tweens();
    engine::Transform& self = transform();
    // A burst replaces one still flying, so no coin is pulled two ways at once.
    for (int i = 0; i < self.childCount(); ++i) tweens.killAll(self.child(i).gameObject());
    ResetFx();
    const engine::GameObject* target = endPos.get();
    // Without a target the coins are back at rest but none is activated.
    if (target == nullptr) return;
    const glm::vec3 to = target->transform().position();
    for (int i = 0; i < self.childCount(); ++i) {
        engine::GameObject& coin = self.child(i).gameObject();
        coin.setActive(true);
        const engine::Handle<engine::GameObject> landed(coin);
        // With a stagger of 0.09 s, coin 0 leaves at once and coin 3 after 0.27 s.
        tweens.move(coin, to, moveTime)
            .setDelay(kStagger * static_cast<float>(i))
            .setEase(engine::Ease::InOutCubic)
            .onComplete([landed] {
                if (engine::GameObject* c = landed.get()) c->setActive(false);
            });
    }
}

/*
 * Follows the runner step by step and, while the power lasts, puts a fading quad behind it for
 * each stretch run. LateUpdate drives it: it ages the quads on show, steers the halo, then lays a
 * quad once the runner is far enough from `last_`. `next_` walks round `quads` as a ring, and
 * `state_` keeps age, width and tint under the same index, so the two must match in size.
 */
#include "content/SuperPowerTrail.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/RainbowTint.h"
#include "engine/scene/Scene.h"
#include "player/PlayerManager.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDegrees = 57.2957795F;

}  // namespace

// Two layers of opacity a let (1 - a) squared of the ground through, so a is one minus the root of
// what the ribbon leaves uncovered. For 0.6 that is 1 - sqrt(0.4), about 0.37.
float SuperPowerTrail::layerOpacity(float ribbon) {
    const float kept = 1.0F - std::clamp(ribbon, 0.0F, 1.0F);
    return 1.0F - std::sqrt(kept);
}

int SuperPowerTrail::visibleQuads() const {
    int n = 0;
    for (const auto& q : quads) {
        if (const engine::MeshRenderer* r = q.get(); r != nullptr && r->gameObject().activeSelf()) ++n;
    }
    return n;
}

void SuperPowerTrail::fade(float dt) {
    for (std::size_t i = 0; i < quads.size(); ++i) {
        engine::MeshRenderer* r = quads[i].get();
        if (r == nullptr || !r->gameObject().activeSelf()) continue;
        Quad& q = state_[i];
        q.age += dt;
        const float left = 1.0F - q.age / settings.lifetime;
        if (left <= 0.0F) {
            r->gameObject().setActive(false);
            continue;
        }
        // Thins as well as fades, so the ribbon tapers to a point behind the runner.
        engine::Transform& t = r->transform();
        const glm::vec3 s = t.localScale();
        t.setLocalScale({q.width * (0.2F + 0.8F * left), s.y, s.z});
        r->material->color = {q.tint, layerOpacity(settings.opacity * left)};
    }
}

void SuperPowerTrail::lay(glm::vec3 from, glm::vec3 to, float hue, float size) {
    if (quads.empty()) return;
    const std::size_t i = next_;
    next_ = (next_ + 1) % quads.size();
    engine::MeshRenderer* r = quads[i].get();
    if (r == nullptr) return;
    const glm::vec3 d = to - from;
    const float length = std::sqrt(d.x * d.x + d.z * d.z);
    Quad& q = state_[i];
    q = {.age = 0.0F, .width = settings.width * size, .tint = engine::RainbowTint::hue(hue)};
    engine::Transform& t = r->transform();
    // Twice the gap, reaching back over the previous quad: every stretch of the ribbon lies under
    // two quads, so their colours and widths blend into one another and a turn leaves no notch.
    t.setPosition(from + glm::vec3(0.0F, settings.lift, 0.0F));
    t.setLocalEulerAngles({0.0F, std::atan2(d.x, d.z) * kDegrees, 0.0F});
    t.setLocalScale({q.width, t.localScale().y, 2.0F * length});
    r->material->color = {q.tint, layerOpacity(settings.opacity)};
    r->gameObject().setActive(true);
}

void SuperPowerTrail::LateUpdate() {
    if (state_.size() != quads.size()) state_.assign(quads.size(), Quad{});
    // Comes before the return for an ended power, so quads already laid go on fading, and before
    // lay(), so a fresh quad is not aged in the step that lays it.
    fade(scene().deltaTime());
    const PlayerManager* p = player.get();
    const bool super = p != nullptr && p->isSuperPower;
    float hue = 0.0F;
    if (p != nullptr && p->super) hue = p->super->getFloat(engine::RainbowTint::kPhaseProperty);
    if (engine::ParticleEffect* h = halo.get()) {
        if (super && !h->isPlaying()) h->Play();
        if (!super && h->isPlaying()) h->Stop();
        h->settings.color = {engine::RainbowTint::hue(hue), 1.0F};
    }
    if (!super) {
        laying_ = false;
        return;
    }
    const glm::vec3 at = p->transform().position();
    const glm::vec3 gap = at - last_;
    const float run = glm::length(gap);
    if (!laying_ || run > settings.jump) {
        laying_ = true;
        last_ = at;
        return;
    }
    // `last_` stays put on a short step, so the distance adds up: at a spacing of 0.45, straight
    // steps of 0.2 lay one quad on the third, covering 0.6.
    if (run < settings.spacing) return;
    lay(last_, at, hue, p->transform().localScale().x);
    last_ = at;
}

/*
 * Works out a full pose from scratch each tick as a pure function of the animator's state name and
 * normalized time, then writes it to the part transforms. LateUpdate mixes in the outgoing state
 * during a fade, then the wind-up, and only then touches the parts. Awake must run first, because
 * trunk and head are placed relative to the rest positions it stores.
 */
#include "content/CharacterRig.h"

#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kTau = 6.2831853F;

// Angles are mixed per component with no shortest-way correction: halfway from -150 to 150 is 0.
CharacterRig::Pose blend(const CharacterRig::Pose& a, const CharacterRig::Pose& b, float w) {
    const auto mix = [w](glm::vec3 x, glm::vec3 y) { return x + (y - x) * w; };
    return {mix(a.trunk, b.trunk),       a.lift + (b.lift - a.lift) * w, mix(a.armLeft, b.armLeft),
            mix(a.armRight, b.armRight), mix(a.legLeft, b.legLeft),      mix(a.legRight, b.legRight)};
}

void turn(const engine::Handle<engine::GameObject>& part, glm::vec3 euler) {
    if (engine::GameObject* p = part.get()) p->transform().setLocalEulerAngles(euler);
}

}  // namespace

// Attack and Jump match by prefix, so numbered variants share one pose; an unknown name falls
// through to the idle breath.
CharacterRig::Pose CharacterRig::poseOf(const std::string& state, float t) {
    Pose p;
    const float phase = std::sin(t * kTau);
    if (state == "Run") {
        p.armLeft = {60.0F * phase, 0, 0};
        p.armRight = {-60.0F * phase, 0, 0};
        p.legLeft = {-50.0F * phase, 0, 0};
        p.legRight = {50.0F * phase, 0, 0};
        p.trunk = {8.0F, 0, 0};
        // The absolute value gives two bobs per cycle, one for each stride.
        p.lift = 0.08F * std::abs(std::sin(t * kTau));
    } else if (state.rfind("Attack", 0) == 0) {
        // Wind up behind, then a fast swing across the body that lands near the middle of the clip.
        const float swing = t < 0.35F ? -t / 0.35F : std::min(1.0F, (t - 0.35F) / 0.15F) * 2.0F - 1.0F;
        // Swing goes from 0 to -1 at t = 0.35, then to 1 at t = 0.5 and holds, so this z angle
        // runs 80, 10, 150.
        p.armRight = {-40.0F, 0, 80.0F + 70.0F * swing};
        p.trunk = {0, -25.0F * swing, 0};
    } else if (state == "TakeDamage") {
        // Peaks at t = 0.2 and is back to neutral from t = 0.4 on.
        const float hit = std::sin(std::min(t / 0.4F, 1.0F) * 3.1415926F);
        p.trunk = {-20.0F * hit, 0, 12.0F * hit};
        p.armLeft = {0, 0, -40.0F * hit};
        p.armRight = {0, 0, 40.0F * hit};
    } else if (state == "Victory") {
        p.armLeft = {0, 0, -150.0F};
        p.armRight = {0, 0, 150.0F};
        p.lift = 0.25F * std::abs(std::sin(t * kTau * 2.0F));
    } else if (state.rfind("Jump", 0) == 0) {
        const float up = std::sin(std::min(t, 1.0F) * 3.1415926F);
        p.armLeft = {0, 0, -110.0F * up};
        p.armRight = {0, 0, 110.0F * up};
        p.legLeft = {-30.0F * up, 0, 0};
        p.legRight = {-30.0F * up, 0, 0};
    } else {
        // Idle: a slow breath.
        p.lift = 0.02F * phase;
        p.armLeft = {0, 0, -6.0F - 3.0F * phase};
        p.armRight = {0, 0, 6.0F + 3.0F * phase};
    }
    return p;
}

CharacterRig::Pose CharacterRig::windUpPose() {
    Pose p;
    p.armRight = {-90.0F, 0, 130.0F};
    p.armLeft = {-60.0F, 0, -110.0F};
    p.trunk = {-14.0F, 40.0F, 0};
    p.lift = -0.06F;
    return p;
}

void CharacterRig::Awake() {
    if (engine::GameObject* t = trunk.get()) rest_.trunk = t->transform().localPosition();
    if (engine::GameObject* h = head.get()) rest_.head = h->transform().localPosition();
}

void CharacterRig::LateUpdate() {
    const engine::Animator* a = animator.get();
    if (a == nullptr) return;
    Pose pose = poseOf(a->currentState(), a->normalizedTime());
    if (a->isFading()) pose = blend(poseOf(a->previousState(), a->previousNormalizedTime()), pose, a->fadeWeight());
    // Applied after the fade so it also covers a blended pose; weights above 1 are capped to avoid
    // overshooting.
    if (const float w = a->getFloat(kWindUp); w > 0.0F) pose = blend(pose, windUpPose(), std::min(w, 1.0F));
    turn(trunk, pose.trunk);
    turn(armLeft, pose.armLeft);
    turn(armRight, pose.armRight);
    turn(legLeft, pose.legLeft);
    turn(legRight, pose.legRight);
    const glm::vec3 lift{0.0F, pose.lift, 0.0F};
    // Adding to the rest position, not the current one, keeps the lift from piling up tick after
    // tick.
    if (engine::GameObject* t = trunk.get()) t->transform().setLocalPosition(rest_.trunk + lift);
    if (engine::GameObject* h = head.get()) h->transform().setLocalPosition(rest_.head + lift);
}

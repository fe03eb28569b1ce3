/*
 * Swings the object between two opposite angles for ever, each swing starting the next when it
 * completes.
 */
#include "track/Obstacle9_Axe.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

constexpr float kSwing = 75.0F;

void swingTo(engine::GameObject& axe, float z, float duration, std::function<void()> next) {
    const glm::vec3 to = Utility::ShortestEulerTarget(axe.transform().localEulerAngles(), {0.0F, 0.0F, z});
    engine::Runtime::current()
        .tweens()
        .rotateLocal(axe, to, duration)
        .setEase(engine::Ease::InOutSine)
        .onComplete(std::move(next));
}

}  // namespace

void Obstacle9_Axe::Start() { SlideRight(); }

// An axe that starts at 0° covers 75° in its first swing and 150° in each later one, all in the
// same timeARound, so the first is slower.
void Obstacle9_Axe::SlideRight() { swingTo(gameObject(), kSwing, timeARound, nextStep<&Obstacle9_Axe::SlideLeft>(*this)); }

void Obstacle9_Axe::SlideLeft() { swingTo(gameObject(), -kSwing, timeARound, nextStep<&Obstacle9_Axe::SlideRight>(*this)); }

/*
 * Stretches and shortens the object along one axis in an endless pair of steps, each started when
 * the other completes.
 */
#include "track/Obstacle4_Springs_Bounce.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

// Target scales on x, not offsets, so repeated cycles cannot drift. The elastic ease overshoots
// 1.5 before settling there, while the way back to 0.5 is smooth and takes about twice as long.
constexpr float kOut = 1.5F;
constexpr float kIn = 0.5F;

}  // namespace

void Obstacle4_Springs_Bounce::Start() { Bounce(); }

void Obstacle4_Springs_Bounce::Bounce() {
    engine::Runtime::current()
        .tweens()
        .scaleAxis(gameObject(), engine::Axis::X, kOut, Utility::OBS4_SPRINGS_BOUNCING_TIME)
        .setEase(engine::Ease::OutElastic)
        .setDelay(Utility::OBS4_SPRINGS_STALL_TIME)
        .onComplete(nextStep<&Obstacle4_Springs_Bounce::Shrink>(*this));
}

void Obstacle4_Springs_Bounce::Shrink() {
    engine::Runtime::current()
        .tweens()
        .scaleAxis(gameObject(), engine::Axis::X, kIn, Utility::OBS4_SPRINGS_SHRINKING_TIME)
        .setEase(engine::Ease::OutCubic)
        .setDelay(Utility::OBS4_SPRINGS_STALL_TIME)
        .onComplete(nextStep<&Obstacle4_Springs_Bounce::Bounce>(*this));
}

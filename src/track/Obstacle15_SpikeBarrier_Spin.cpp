/*
 * Turns a barrier through an endless cycle of four tweens, the completion of each setting up the
 * next through Turn. One cycle adds 180 - 2.5 - 180 + 2.5 = 0 degrees, so the swing keeps its
 * place.
 */
#include "track/Obstacle15_SpikeBarrier_Spin.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

constexpr float kHalfTurn = 180.0F;
constexpr float kRecoil = 2.5F;
constexpr float kRecoilTime = Utility::OBS15_SPIKEBARRIER_MOVING_TIME / 6.0F;

}  // namespace

void Obstacle15_SpikeBarrier_Spin::Start() { RotateAntiClockwise(); }

// Angle by angle from the current Euler angles, so the half-turn passes beyond 360° when it must.
void Obstacle15_SpikeBarrier_Spin::Turn(float degrees, float duration, engine::Ease ease, float delay,
                                        std::function<void()> next) {
    // The target is fixed when the step is set up, before its delay runs, so it relies on the
    // previous step having finished.
    engine::Runtime::current()
        .tweens()
        .rotate(gameObject(), transform().eulerAngles() + glm::vec3(0.0F, 0.0F, degrees), duration)
        .setEase(ease)
        .setDelay(delay)
        .onComplete(std::move(next));
}

void Obstacle15_SpikeBarrier_Spin::RotateAntiClockwise() {
    Turn(kHalfTurn, Utility::OBS15_SPIKEBARRIER_MOVING_TIME, engine::Ease::InSine, Utility::OBS15_SPIKEBARRIER_STALL_TIME,
         nextStep<&Obstacle15_SpikeBarrier_Spin::OffsetRotateClockwise>(*this));
}

void Obstacle15_SpikeBarrier_Spin::OffsetRotateClockwise() {
    // The recoil has no delay and follows straight on the swing. The stall comes after it, before
    // the swing back, with a barrier that began at 0 resting at 177.5.
    Turn(-kRecoil, kRecoilTime, engine::Ease::OutCubic, 0.0F, nextStep<&Obstacle15_SpikeBarrier_Spin::RotateClockwise>(*this));
}

void Obstacle15_SpikeBarrier_Spin::RotateClockwise() {
    Turn(-kHalfTurn, Utility::OBS15_SPIKEBARRIER_MOVING_TIME, engine::Ease::InSine, Utility::OBS15_SPIKEBARRIER_STALL_TIME,
         nextStep<&Obstacle15_SpikeBarrier_Spin::OffsetRotateAntiClockwise>(*this));
}

void Obstacle15_SpikeBarrier_Spin::OffsetRotateAntiClockwise() {
    Turn(kRecoil, kRecoilTime, engine::Ease::OutCubic, 0.0F, nextStep<&Obstacle15_SpikeBarrier_Spin::RotateAntiClockwise>(*this));
}

/*
 * Turns the object down and back up by the same angle in an endless pair of steps, each starting
 * the other.
 */
#include "track/Obstacle8_SlamHammer.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

constexpr glm::vec3 kSlam{0.0F, 0.0F, -45.0F};

}  // namespace

void Obstacle8_SlamHammer::Start() { SlamDown(); }

void Obstacle8_SlamHammer::SlamDown() {
    // Both targets are offsets from the angles just read, so the turn stays 45°: from 0° down to
    // -45°, read back as 315°, then up to 360°.
    engine::Runtime::current()
        .tweens()
        .rotate(gameObject(), transform().eulerAngles() + kSlam, Utility::OBS8_SLAMMING_TIME)
        .setEase(engine::Ease::OutBounce)
        .setDelay(Utility::OBS8_STALL_TIME)
        .onComplete(nextStep<&Obstacle8_SlamHammer::RaiseUp>(*this));
}

void Obstacle8_SlamHammer::RaiseUp() {
    engine::Runtime::current()
        .tweens()
        .rotate(gameObject(), transform().eulerAngles() - kSlam, Utility::OBS8_SLAMMING_TIME)
        .setEase(engine::Ease::InCubic)
        .setDelay(Utility::OBS8_STALL_TIME)
        .onComplete(nextStep<&Obstacle8_SlamHammer::SlamDown>(*this));
}

/*
 * Chains four relative tweens into an endless loop, the completion of each leg starting the next.
 * With the default times a loop takes 4 x (0.5 + 1.0) = 6 in all.
 */
#include "track/Obstacle16_RollingSpikeCylinder_Movement.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"

void Obstacle16_RollingSpikeCylinder_Movement::Start() { Back(); }

void Obstacle16_RollingSpikeCylinder_Movement::Leg(engine::Axis axis, float delta, std::function<void()> next) {
    // The axis value doubles as the index into the position, so Y and Z must number 1 and 2.
    const float from = transform().localPosition()[static_cast<int>(axis)];
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), axis, from + delta, phaseTime)
        .setEase(engine::Ease::InOutSine)
        .setDelay(stallTime)
        .onComplete(std::move(next));
}

void Obstacle16_RollingSpikeCylinder_Movement::Back() {
    Leg(engine::Axis::Z, -zRange, nextStep<&Obstacle16_RollingSpikeCylinder_Movement::Down>(*this));
}

void Obstacle16_RollingSpikeCylinder_Movement::Down() {
    Leg(engine::Axis::Y, -yRange, nextStep<&Obstacle16_RollingSpikeCylinder_Movement::Forward>(*this));
}

// Undoes Back's -zRange, as Up undoes Down's -yRange. The loop closes on its start only while both
// ranges stay unchanged during it.
void Obstacle16_RollingSpikeCylinder_Movement::Forward() {
    Leg(engine::Axis::Z, zRange, nextStep<&Obstacle16_RollingSpikeCylinder_Movement::Up>(*this));
}

void Obstacle16_RollingSpikeCylinder_Movement::Up() {
    Leg(engine::Axis::Y, yRange, nextStep<&Obstacle16_RollingSpikeCylinder_Movement::Back>(*this));
}

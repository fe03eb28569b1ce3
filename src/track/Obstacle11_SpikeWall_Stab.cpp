/*
 * Runs an endless two-step tween, each step starting the other on completion and aiming relative
 * to where the wall then stands.
 */
#include "track/Obstacle11_SpikeWall_Stab.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

void Obstacle11_SpikeWall_Stab::Start() {
    // Shrink reads the range at once, so the flip reaches only the later steps. Flipped first, a
    // right-side wall at x 0 would go to 2.7 and back to 0.
    Shrink();
    if (!leftSide) movementRange = -movementRange;
}

void Obstacle11_SpikeWall_Stab::Shrink() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x - movementRange,
                       Utility::OBS11_SHRINKING_TIME)
        .setEase(engine::Ease::OutCirc)
        .onComplete(nextStep<&Obstacle11_SpikeWall_Stab::Stab>(*this));
}

void Obstacle11_SpikeWall_Stab::Stab() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x + movementRange, Utility::OBS11_STABBING_TIME)
        .setEase(engine::Ease::OutBounce)
        .setDelay(Utility::OBS11_STALL_TIME)
        .onComplete(nextStep<&Obstacle11_SpikeWall_Stab::Shrink>(*this));
}

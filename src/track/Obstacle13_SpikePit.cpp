/*
 * Slides a pit back and forth without end, each slide starting the other when it completes, after
 * a stall that also precedes the first.
 */
#include "track/Obstacle13_SpikePit.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

void Obstacle13_SpikePit::Start() {
    // Must be recorded before SlideLeft, which aims from it: placed at x 3, the pit goes to -4.5,
    // then back to 3.
    originalXPos = transform().localPosition().x;
    SlideLeft();
}

void Obstacle13_SpikePit::SlideLeft() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, originalXPos - Utility::OBS13_SPIKEPIT_MOVEMENT_RANGE, movingTime)
        .setEase(engine::Ease::InOutSine)
        .setDelay(Utility::OBS13_SPIKEPIT_STALL_TIME)
        .onComplete(nextStep<&Obstacle13_SpikePit::SlideRight>(*this));
}

void Obstacle13_SpikePit::SlideRight() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, originalXPos, movingTime)
        .setEase(engine::Ease::InOutSine)
        .setDelay(Utility::OBS13_SPIKEPIT_STALL_TIME)
        .onComplete(nextStep<&Obstacle13_SpikePit::SlideLeft>(*this));
}

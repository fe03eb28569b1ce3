/*
 * Slides the object between two points by chaining two tweens, each of which starts the other when
 * it completes.
 */
#include "track/Obstacle1_MovingLongBox.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

void Obstacle1_MovingLongBox::Start() {
    // The steps start only each other, so with this flag false at Start the box stays still for
    // good.
    if (moving) SlideLeft();
}

void Obstacle1_MovingLongBox::SlideLeft() {
    // The target is relative to where the box is now: from x = 2 it goes to -3, and the way back
    // adds the same 5.
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x - Utility::OBS1_LONG_BOX_MOVEMENT_RANGE,
                       movingTime)
        .setEase(engine::Ease::InOutSine)
        .setDelay(Utility::OBS1_LONG_BOX_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingLongBox::SlideRight>(*this));
}

void Obstacle1_MovingLongBox::SlideRight() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x + Utility::OBS1_LONG_BOX_MOVEMENT_RANGE,
                       movingTime)
        .setEase(engine::Ease::InOutSine)
        .setDelay(Utility::OBS1_LONG_BOX_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingLongBox::SlideLeft>(*this));
}

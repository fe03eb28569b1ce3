/*
 * Moves the object back and forth in world space, with two steps that start each other on
 * completion.
 */
#include "track/Obstacle_XMovement.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"

void Obstacle_XMovement::Start() {
    if (moving) SlideLeft();
}

void Obstacle_XMovement::SlideLeft() {
    // The target is taken from the world position as the step begins, so the starting point is the
    // right end: from x = 4 the slide ends at 0.
    engine::Runtime::current()
        .tweens()
        .moveAxis(gameObject(), engine::Axis::X, transform().position().x - movingRange, movingTime)
        .setEase(engine::Ease::InOutCubic)
        .setDelay(stallTime)
        .onComplete(nextStep<&Obstacle_XMovement::SlideRight>(*this));
}

void Obstacle_XMovement::SlideRight() {
    engine::Runtime::current()
        .tweens()
        .moveAxis(gameObject(), engine::Axis::X, transform().position().x + movingRange, movingTime)
        .setEase(engine::Ease::InOutCubic)
        .setDelay(stallTime)
        .onComplete(nextStep<&Obstacle_XMovement::SlideLeft>(*this));
}

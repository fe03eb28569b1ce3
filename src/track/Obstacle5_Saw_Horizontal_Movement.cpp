/*
 * Runs the object back and forth over a set distance, with two steps that call each other through
 * their completion callbacks.
 */
#include "track/Obstacle5_Saw_Horizontal_Movement.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

void Obstacle5_Saw_Horizontal_Movement::Start() {
    // Nothing else starts the cycle, so a saw not moving at Start stays where it is.
    if (!moving) return;
    if (moveFromLeft) {
        MoveRight();
    } else {
        MoveLeft();
    }
}

void Obstacle5_Saw_Horizontal_Movement::MoveRight() {
    // The range is added to the present position, so the starting point is one end of the run:
    // from x = -2 with a range of 4 the saw turns at 2.
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x + movementRange,
                       Utility::OBS5_SAW_MOVING_TIME)
        .setEase(engine::Ease::InOutQuad)
        .setDelay(Utility::OBS5_SAW_STALL_TIME)
        .onComplete(nextStep<&Obstacle5_Saw_Horizontal_Movement::MoveLeft>(*this));
}

void Obstacle5_Saw_Horizontal_Movement::MoveLeft() {
    engine::Runtime::current()
        .tweens()
        .moveLocalAxis(gameObject(), engine::Axis::X, transform().localPosition().x - movementRange,
                       Utility::OBS5_SAW_MOVING_TIME)
        .setEase(engine::Ease::InOutQuad)
        .setDelay(Utility::OBS5_SAW_STALL_TIME)
        .onComplete(nextStep<&Obstacle5_Saw_Horizontal_Movement::MoveRight>(*this));
}

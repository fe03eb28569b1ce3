/*
 * Moves the object to and fro along one local axis with a pair of steps that start each other.
 * Start picks the axis and the first direction from the flags, and from then on the pair keeps
 * itself going.
 */
#include "track/Obstacle1_MovingPanel.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

// Adds delta to the present coordinate and returns the tween still open, so that the caller can
// attach the step that follows. The axis also serves as the index into the position vector.
engine::TweenRef slide(engine::GameObject& part, engine::Axis axis, float delta, float duration, float delay) {
    const float from = part.transform().localPosition()[static_cast<int>(axis)];
    return engine::Runtime::current()
        .tweens()
        .moveLocalAxis(part, axis, from + delta, duration)
        .setEase(engine::Ease::InOutCubic)
        .setDelay(delay);
}

}  // namespace

void Obstacle1_MovingPanel::Start() {
    // The horizontal flag wins: movingFromTop is read only when it is false, and movingFromLeft
    // only when it is true.
    if (horizontalMove) {
        if (movingFromLeft) {
            MoveFromLeft();
        } else {
            MoveFromRight();
        }
    } else if (movingFromTop) {
        MoveFromTop();
    } else {
        MoveFromBottom();
    }
}

void Obstacle1_MovingPanel::MoveFromLeft() {
    slide(gameObject(), engine::Axis::X, Utility::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE,
          Utility::OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME, Utility::OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingPanel::MoveFromRight>(*this));
}

void Obstacle1_MovingPanel::MoveFromRight() {
    slide(gameObject(), engine::Axis::X, -Utility::OBS1_MOVING_PANEL_HORIZONTAL_MOVEMENT_RANGE,
          Utility::OBS1_MOVING_PANEL_HORIZONTAL_MOVING_TIME, Utility::OBS1_MOVING_PANEL_HORIZONTAL_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingPanel::MoveFromLeft>(*this));
}

void Obstacle1_MovingPanel::MoveFromTop() {
    // Coming from the top means a negative step: from y = 10 down to 0, after which MoveFromBottom
    // adds the 10 again.
    slide(gameObject(), engine::Axis::Y, -Utility::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE, verticalMovingTime,
          Utility::OBS1_MOVING_PANEL_VERTICAL_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingPanel::MoveFromBottom>(*this));
}

void Obstacle1_MovingPanel::MoveFromBottom() {
    slide(gameObject(), engine::Axis::Y, Utility::OBS1_MOVING_PANEL_VERTICAL_MOVEMENT_RANGE, verticalMovingTime,
          Utility::OBS1_MOVING_PANEL_VERTICAL_STALL_TIME)
        .onComplete(nextStep<&Obstacle1_MovingPanel::MoveFromTop>(*this));
}

/*
 * Runs an endless four-step cycle over two parts. Each step starts one local rotation and hands
 * the next step over as its completion callback, so one part turns at a time and the last step
 * leads back to the first.
 */
#include "track/Obstacle19_DualRotatingPendulums.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

constexpr float kLift = 60.0F;

void swing(engine::GameObject& part, float z, engine::Ease ease, std::function<void()> next) {
    // The angle is aimed from the part's present one: a part lifted to -60° reads back as 300°, so
    // the drop to 0° is aimed at 360° and turns by 60°, not by 300°.
    const glm::vec3 to = Utility::ShortestEulerTarget(part.transform().localEulerAngles(), {0.0F, 0.0F, z});
    engine::Runtime::current()
        .tweens()
        .rotateLocal(part, to, Utility::OBS19_DUAL_ROTATING_PENDULUMS_MOVING_TIME)
        .setEase(ease)
        .onComplete(std::move(next));
}

}  // namespace

void Obstacle19_DualRotatingPendulums::Start() {
    if (canRotate) LiftUpPendulum1();
}

void Obstacle19_DualRotatingPendulums::LiftUpPendulum1() {
    swing(*rotatingPart1, -kLift, engine::Ease::OutCubic, nextStep<&Obstacle19_DualRotatingPendulums::PutDownPendulum1>(*this));
}

void Obstacle19_DualRotatingPendulums::PutDownPendulum1() {
    swing(*rotatingPart1, 0.0F, engine::Ease::InCubic, nextStep<&Obstacle19_DualRotatingPendulums::LiftUpPendulum2>(*this));
}

void Obstacle19_DualRotatingPendulums::LiftUpPendulum2() {
    swing(*rotatingPart2, kLift, engine::Ease::OutCubic, nextStep<&Obstacle19_DualRotatingPendulums::PutDownPendulum2>(*this));
}

void Obstacle19_DualRotatingPendulums::PutDownPendulum2() {
    swing(*rotatingPart2, 0.0F, engine::Ease::InCubic, nextStep<&Obstacle19_DualRotatingPendulums::LiftUpPendulum1>(*this));
}

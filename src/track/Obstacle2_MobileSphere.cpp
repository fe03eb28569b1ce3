/*
 * Keeps the object bouncing in a loop of rise, fall, squash and rebound, each step started by the
 * completion of the one before. Rise and fall cover the same height, so the loop returns to its
 * starting level.
 */
#include "track/Obstacle2_MobileSphere.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

// Squash and stretch each take a quarter of a jump.
constexpr float kSquashTime = Utility::OBS2_MOBILE_SPHERE_JUMPING_TIME / 4.0F;

engine::TweenManager& tweens() { return engine::Runtime::current().tweens(); }

}  // namespace

void Obstacle2_MobileSphere::Start() {
    if (initOnAir) {
        MoveDown();
    } else {
        MoveUp();
    }
}

void Obstacle2_MobileSphere::MoveUp() {
    // The rise slows towards its top and the fall gathers speed, which together look like gravity.
    tweens()
        .moveAxis(gameObject(), engine::Axis::Y, transform().position().y + Utility::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT,
                  Utility::OBS2_MOBILE_SPHERE_JUMPING_TIME)
        .setEase(engine::Ease::OutCubic)
        .onComplete(nextStep<&Obstacle2_MobileSphere::MoveDown>(*this));
}

void Obstacle2_MobileSphere::MoveDown() {
    tweens()
        .moveAxis(gameObject(), engine::Axis::Y, transform().position().y - Utility::OBS2_MOBILE_SPHERE_JUMPING_HEIGHT,
                  Utility::OBS2_MOBILE_SPHERE_JUMPING_TIME)
        .setEase(engine::Ease::InCubic)
        .onComplete(nextStep<&Obstacle2_MobileSphere::Shrink>(*this));
}

void Obstacle2_MobileSphere::Shrink() {
    tweens()
        .scale(gameObject(),
               glm::vec3(Utility::OBS2_MOBILE_SPHERE_SHRINKING_X_SCALE, Utility::OBS2_MOBILE_SPHERE_SHRINKING_Y_SCALE, 1.0F),
               kSquashTime)
        .setEase(engine::Ease::Default)
        .onComplete(nextStep<&Obstacle2_MobileSphere::Rebound>(*this));
}

void Obstacle2_MobileSphere::Rebound() {
    // This tween has no callback, because MoveUp carries the cycle on. The two can overlap as one
    // changes scale and the other position: the scale is back to 1 after 0.175 s of the 0.7 s
    // rise.
    tweens().scale(gameObject(), glm::vec3(1.0F), kSquashTime).setEase(engine::Ease::Default);
    MoveUp();
}

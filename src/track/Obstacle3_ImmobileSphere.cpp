/*
 * Pulses the object's scale for ever between two fixed sizes, with two steps that start each other
 * on completion.
 */
#include "track/Obstacle3_ImmobileSphere.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"
#include "track/Utility.h"

namespace {

// These are absolute scales, not factors: the first growth begins at the object's own scale, each
// later one at 0.6.
constexpr float kBig = 1.5F;
constexpr float kSmall = 0.6F;

}  // namespace

void Obstacle3_ImmobileSphere::Start() { ScaleBig(); }

void Obstacle3_ImmobileSphere::ScaleBig() {
    engine::Runtime::current()
        .tweens()
        .scale(gameObject(), kBig, Utility::OBS3_IMMOBILE_SPHERE_SCALING_TIME)
        .setEase(engine::Ease::InOutElastic)
        .onComplete(nextStep<&Obstacle3_ImmobileSphere::ScaleSmall>(*this));
}

void Obstacle3_ImmobileSphere::ScaleSmall() {
    engine::Runtime::current()
        .tweens()
        .scale(gameObject(), kSmall, Utility::OBS3_IMMOBILE_SPHERE_SCALING_TIME)
        .setEase(engine::Ease::InOutElastic)
        .onComplete(nextStep<&Obstacle3_ImmobileSphere::ScaleBig>(*this));
}

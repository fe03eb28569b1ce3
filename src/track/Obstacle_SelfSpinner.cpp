#include "track/Obstacle_SelfSpinner.h"

#include "engine/Runtime.h"

namespace {

constexpr float kFullTurn = 360.0F;

}  // namespace

// One endless tween replaying the same turn: the start angles plus a full turn lie beyond 360°,
// which the angle-by-angle interpolation plays as a real turn rather than as no motion at all.
void Obstacle_SelfSpinner::Start() {
    glm::vec3 to = transform().eulerAngles();
    to[static_cast<int>(spinningAxis)] += clockwise ? kFullTurn : -kFullTurn;
    engine::Runtime::current()
        .tweens()
        .rotate(gameObject(), to, timePerRound)
        .setEase(engine::Ease::Linear)
        .setLoops(-1, engine::LoopType::Restart);
}

#include "track/Obstacle_RollingBall.h"

#include "engine/Runtime.h"
#include "track/TweenStep.h"

void Obstacle_RollingBall::OnTriggerEnter(engine::Collider& /*other*/) { OnEntered(); }

void Obstacle_RollingBall::OnEntered() {
    if (triggered) return;
    triggered = true;
    pos.assign(tranPaths.size() - 1, glm::vec3(0.0F));
    engine::Runtime::current()
        .tweens()
        .move(*theBall, tranPaths.front()->transform().position(), duration)
        .onComplete(nextStep<&Obstacle_RollingBall::Roll>(*this));
}

// The nodes are read only now: the template may have moved them while the ball ran to the first.
void Obstacle_RollingBall::Roll() {
    for (std::size_t i = 1; i < tranPaths.size(); ++i) pos[i - 1] = tranPaths[i]->transform().position();
    engine::Runtime::current().tweens().path(*theBall, pos, duration, pathType);
}

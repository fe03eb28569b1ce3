#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tween/TweenPath.h"

#include <glm/glm.hpp>

#include <vector>

// A ball that starts rolling when anything first reaches its trigger volume: to the first node of
// its path, then along the rest of the nodes, where it comes to rest.
class Obstacle_RollingBall final : public engine::Component {
public:
    engine::Handle<engine::GameObject> theBall;
    // At least two nodes.
    std::vector<engine::Handle<engine::GameObject>> tranPaths;
    engine::PathType pathType = engine::PathType::Straight;
    float duration = 3.0F;

    void OnTriggerEnter(engine::Collider& other) override;
    // What a contact does, whoever makes it; only the first one counts.
    void OnEntered();

private:
    void Roll();

    std::vector<glm::vec3> pos;
    bool triggered = false;
};

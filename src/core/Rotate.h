#pragma once

#include "engine/scene/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class Runtime;
class Scene;
}  // namespace engine

// Spins a decorative object about its own vertical axis. The turn is a function of game time
// (speed × time, after the rotation the object had at its start), so a spinner too far from the
// viewer to be seen is skipped and shows, once it comes into view, the very angle it would have had.
class Rotate final : public engine::Component {
public:
    // Past this from the viewer nothing is seen: the fog hides everything beyond 160 units of the
    // camera, which rides within about 16 of the runner; the rest is margin for the other cameras.
    static constexpr float kViewReach = 200.0F;

    float speed = 1.0F;  // degrees per second

    // Where the player stands in this tick of `runtime`; without a fresh one every spinner turns.
    static void setViewer(engine::Runtime& runtime, glm::vec3 position);

    void Start() override;
    void Update() override;

private:
    glm::quat rest_{1.0F, 0.0F, 0.0F, 0.0F};
    const engine::Scene* scene_ = nullptr;
    double lookAgainAt_ = 0.0;  // game time before which this spinner cannot have gone out of sight
};

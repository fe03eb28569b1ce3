#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {
class Animator;
}

// Poses a character's limbs from its animator's state every tick, after the animator has moved
// on: a low-poly figure needs no skinning, only its arms, legs and trunk swung and bobbed. States
// fade into each other with the animator's cross-fade weight. The animator's float "WindUp" (0 to
// 1) draws the arm back over whatever the state poses: a blow being loaded before it is swung.
class CharacterRig final : public engine::Component {
public:
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> trunk;
    engine::Handle<engine::GameObject> head;
    engine::Handle<engine::GameObject> armLeft;
    engine::Handle<engine::GameObject> armRight;
    engine::Handle<engine::GameObject> legLeft;
    engine::Handle<engine::GameObject> legRight;

    void Awake() override;
    void LateUpdate() override;

    // Euler angles (degrees) and lift of each part for a state at a normalized time.
    struct Pose {
        glm::vec3 trunk{0.0F};
        float lift = 0.0F;
        glm::vec3 armLeft{0.0F};
        glm::vec3 armRight{0.0F};
        glm::vec3 legLeft{0.0F};
        glm::vec3 legRight{0.0F};
    };
    static Pose poseOf(const std::string& state, float normalizedTime);
    // The arm drawn back and the body coiled, at full wind-up.
    static Pose windUpPose();
    static constexpr const char* kWindUp = "WindUp";

private:
    struct Rest {
        glm::vec3 trunk{0.0F};
        glm::vec3 head{0.0F};
    };
    Rest rest_;
};

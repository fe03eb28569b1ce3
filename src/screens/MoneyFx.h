#pragma once

#include "core/Singleton.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

#include <glm/glm.hpp>

// The flying-coins effect: its children are coin images that fly, one after another, from where a
// burst starts to `endPos`; each shows from the start of a burst until it lands. One copy sits on
// each screen that pays; the single-instance access of the base is not what finds them.
class MoneyFx final : public Singleton<MoneyFx> {
public:
    static constexpr float kStagger = 0.09F;

    engine::Handle<engine::GameObject> endPos;
    float moveTime = 0.35F;
    float maxDistance = 0.35F;
    float moveUpDelayTime = 1.0F;
    // Rest position of the coins: the first child's local position on the first frame.
    glm::vec3 firstPos{0.0F};

    void Start() override;

    // One burst from the world position (x, y, z); the target is read now.
    void PlayFx(float x, float y, float z);
    void ResetFx();
};

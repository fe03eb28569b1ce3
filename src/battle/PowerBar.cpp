/*
 * Swings a needle between two turn angles each frame until isStop is set, at a speed set from the
 * stored level whenever the component is enabled.
 */
#include "battle/PowerBar.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "save/GameRes.h"

#include <algorithm>

// Level 10 gives 100 degrees per second; the cap is reached at level 50.
float PowerBar::SpeedFor(int level) { return static_cast<float>(std::min(2 * level + 80, 180)); }

void PowerBar::OnEnable() { speed = SpeedFor(GameRes::Level); }

void PowerBar::Update() { Swing(scene().deltaTime()); }

void PowerBar::Swing(float deltaSeconds) {
    if (isStop) return;
    if (currentPoint >= kTurnAngle && isRight) {
        isRight = false;
    } else if (currentPoint <= -kTurnAngle) {
        isRight = true;
    }
    const float step = speed * deltaSeconds;
    currentPoint += isRight ? step : -step;
    if (engine::GameObject* needle = arrow.get()) needle->transform().setLocalEulerAngles({0.0F, 0.0F, currentPoint});
}

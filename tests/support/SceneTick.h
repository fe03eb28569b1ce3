#pragma once

#include "engine/scene/Scene.h"

// One tick of a bare scene in the runtime's order (Start, Update, LateUpdate, then what was
// destroyed goes), for tests that need no physics, input or services: moves `time` on by `dt`.
inline void tickScene(engine::Scene& scene, double& time, float dt = 1.0F / 60.0F) {
    time += static_cast<double>(dt);
    scene.beginTick(time, dt);
    scene.runStart();
    scene.runUpdate();
    scene.runLateUpdate();
    scene.endTick();
}

#include "level/LevelController.h"

#include "engine/scene/MeshRenderer.h"
#include "engine/scene/Scene.h"
#include "save/GameRes.h"

void LevelController::Start() { CreateLevel(GameRes::Level); }

void LevelController::CreateLevel(int /*level*/) {
    // A build replaces the whole previous level.
    if (engine::GameObject* old = track_.get()) scene().destroy(*old);
    engine::GameObject& track = scene().createObject("Track", &gameObject());
    track_ = engine::Handle<engine::GameObject>(track);
    mapLength = 20;
    // The run-up path, 12 units wide with its top at y = 0, running from z = 0 to the track's end.
    engine::GameObject& path = scene().createObject("Path", &track);
    path.transform().setLocalPosition({0.0F, -0.25F, static_cast<float>(mapLength) / 2.0F});
    path.transform().setLocalScale({12.0F, 0.5F, static_cast<float>(mapLength)});
    auto& look = path.addComponent<engine::MeshRenderer>();
    look.mesh = "box";
    look.material->color = {0.93F, 0.90F, 1.0F, 1.0F};
}

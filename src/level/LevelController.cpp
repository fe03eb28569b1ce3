#include "level/LevelController.h"

#include "save/GameRes.h"

void LevelController::Start() { CreateLevel(GameRes::Level); }

void LevelController::CreateLevel(int /*level*/) {
    // A build replaces the whole previous level.
    if (engine::GameObject* old = track_.get()) scene().destroy(*old);
    engine::GameObject& track = scene().createObject("Track", &gameObject());
    track_ = engine::Handle<engine::GameObject>(track);
    mapLength = 20;
}

#include "services/SDKManager.h"

#include "engine/scene/Scene.h"
#include "save/GameRes.h"

namespace zentro::sdk {

void SDKManager::Update() { GameRes::updateLevelTimer(scene().deltaTime()); }

}  // namespace zentro::sdk

#include "player/PlayerManager.h"

#include "engine/scene/Transform.h"

void PlayerManager::Start() { ResetPlayer(); }

void PlayerManager::ResetPlayer() {
    transform().setPosition({0.0F, 0.0F, 0.0F});
    transform().setEulerAngles({0.0F, 0.0F, 0.0F});
    transform().setLocalScale({1.0F, 1.0F, 1.0F});
}

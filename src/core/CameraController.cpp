#include "core/CameraController.h"

#include "core/GameManager.h"
#include "player/PlayerManager.h"

engine::FollowCamera* CameraController::Follow() {
    const GameManager* game = GameManager::Instance();
    const CameraController* cameras = game != nullptr ? game->cameraController.get() : nullptr;
    return cameras != nullptr ? cameras->followCamera.get() : nullptr;
}

void CameraController::ResetCamera() {
    engine::FollowCamera* camera = followCamera.get();
    if (camera == nullptr) return;
    camera->gameObject().setActive(true);
    GameManager* game = GameManager::Instance();
    PlayerManager* player = game != nullptr ? game->playerManager.get() : nullptr;
    camera->setTarget(player != nullptr ? &player->gameObject() : nullptr);
    camera->settings.offset = {0.0F, 10.0F, -12.0F};
    camera->settings.lookOffset = engine::FollowCamera::Settings{}.lookOffset;
    camera->settings.frame = engine::FollowCamera::Settings{}.frame;
    camera->snap();
}

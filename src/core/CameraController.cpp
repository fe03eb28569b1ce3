#include "core/CameraController.h"

#include "core/GameManager.h"
#include "core/UIController.h"
#include "player/PlayerManager.h"

engine::FollowCamera* CameraController::Follow() {
    const GameManager* game = GameManager::Instance();
    const CameraController* cameras = game != nullptr ? game->cameraController.get() : nullptr;
    return cameras != nullptr ? cameras->followCamera.get() : nullptr;
}

bool CameraController::MenuShown() {
    const UIController* ui = UIController::Instance();
    return ui != nullptr && ui->IsMenuShown();
}

void CameraController::Frame(const Framing& framing) {
    menuFramed_ = &framing == &kMenuFraming;
    if (engine::FollowCamera* camera = followCamera.get()) {
        camera->settings.offset = framing.offset;
        camera->settings.lookOffset = framing.lookOffset;
        camera->settings.frame = engine::FollowCamera::Settings{}.frame;
    }
}

void CameraController::ResetCamera() {
    engine::FollowCamera* camera = followCamera.get();
    if (camera == nullptr) return;
    camera->gameObject().setActive(true);
    GameManager* game = GameManager::Instance();
    PlayerManager* player = game != nullptr ? game->playerManager.get() : nullptr;
    camera->setTarget(player != nullptr ? &player->gameObject() : nullptr);
    // Every level is built behind the run's view; a menu in front of it is framed by the next Update.
    Frame(kRunFraming);
    camera->snap();
}

void CameraController::Update() {
    const bool menu = MenuShown();
    if (menu == menuFramed_) return;
    Frame(menu ? kMenuFraming : kRunFraming);
    // A cut, not a glide: the run starts from exactly the view it always had.
    if (engine::FollowCamera* camera = followCamera.get()) camera->snap();
}

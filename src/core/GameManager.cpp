/*
 * Shows the player's share of the track on the UI gauge every tick, and on ResetGame puts theme,
 * player and camera back for UIController::ReloadMap, which builds the level right after.
 */
#include "core/GameManager.h"

#include "core/CameraController.h"
#include "core/UIController.h"
#include "engine/ui/Image.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/PrefsUtil.h"
#include "track/ThemesController.h"

#include <algorithm>

// A stored setting of 0 means sound on; other values mute.
void GameManager::Awake() { isTurnOnSound = PrefsUtil::AudioSetting == 0; }

float GameManager::trackProgress(float playerZ, int mapLength) {
    // Before the first build the length is 0; a division would hand the gauge infinity or NaN.
    if (mapLength <= 0) return 0.0F;
    // At z 50 on a length of 200 this gives 0.25.
    return std::clamp(playerZ / static_cast<float>(mapLength), 0.0F, 1.0F);
}

void GameManager::Update() {
    UIController* ui = UIController::Instance();
    LevelController* level = LevelController::Instance();
    PlayerManager* player = playerManager.get();
    if (ui == nullptr || level == nullptr || player == nullptr) return;
    if (engine::Image* gauge = ui->progressBarLevel.get()) {
        gauge->setFillAmount(trackProgress(player->transform().position().z, level->mapLength));
    }
}

void GameManager::ResetGame() {
    if (ThemesController* themes = themesController.get()) themes->Reset();
    if (PlayerManager* player = playerManager.get()) player->ResetPlayer();
    // ResetCamera aims at the player and snaps at once, so it follows ResetPlayer.
    if (CameraController* camera = cameraController.get()) camera->ResetCamera();
}

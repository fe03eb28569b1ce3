#pragma once

#include "core/GameStates.h"
#include "core/Singleton.h"
#include "engine/scene/Handle.h"

class CameraController;
class PlayerManager;
class ThemesController;

// The game root: the game state, the sound switch, the track gauge, and the reset before a level.
class GameManager final : public Singleton<GameManager> {
public:
    // Every sound request checks it.
    static inline bool isTurnOnSound = true;

    engine::Handle<CameraController> cameraController;
    engine::Handle<PlayerManager> playerManager;
    engine::Handle<ThemesController> themesController;
    GameStates gameStates = GameStates::Menu;

    void Awake() override;
    void Update() override;

    void ResetGame();

    // Share of the track behind the player, for the gauge; 0 while no track is built.
    static float trackProgress(float playerZ, int mapLength);
};

#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/scene/Prefab.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class RailCamera;
}
class EnemyManager;
class PlaneScore;
class PlayerManager;
class PowerBar;

// The boss arena and its turn loop: the player's slap timed by the power bar, the boss's reply,
// the knock-out launch onto the score planes and the end sequence that opens the prize screen.
//
// The turn flags (isMyTurn, canClick, isEnd) alone keep taps from overlapping a running turn;
// animation events of both fighters (their slaps landing, their hits taking effect) move the
// loop on between frames. The slap button's listener belongs to this component, so an arena
// discarded with its level is never called again.
class BatlleEndGame final : public engine::Component {
public:
    // Extra seconds past the launch's own flight time before the aimed plane counts as touched,
    // and how far below the planes the boss may fall before it does at once.
    static constexpr float kLandingGraceSeconds = 2.0F;
    static constexpr float kFallBelowPlanes = 5.0F;

    engine::Handle<EnemyManager> enemy;
    engine::Handle<engine::GameObject> playerPos;
    engine::Handle<engine::GameObject> enemyPos;
    engine::Handle<PowerBar> powerBar;
    engine::Prefab planeScore;
    engine::Prefab visibleWall;
    engine::Handle<engine::GameObject> fx;
    engine::Handle<engine::GameObject> mesh;
    glm::vec4 color1{1.0F};
    glm::vec4 color2{1.0F};
    engine::Handle<engine::RailCamera> dollyCamera;
    std::vector<engine::Handle<PlaneScore>> listPlane;
    engine::Handle<PlayerManager> playerManager;
    bool isFinish = false;
    bool isEnd = false;
    bool isMyTurn = false;
    int maxPlayerDamage = 0;
    int playerDamagePoint = 0;
    bool lastHit = false;
    float maxHpPlayer = 0.0F;
    float maxHpEnemy = 0.0F;
    bool canClick = false;
    float hitPoint = 0.0F;
    int powerPos = 0;

    void OnEnable() override;

    void PreBattle();
    void SetUpFightScene();
    void UpdateHPBar();
    void GenScorePlane();
    void PlayerTurn();
    void HandleNextTurn(bool myTurn);
    void CheckBattleResult();
    engine::Routine Endgame(bool isWin);

    // The knocked-out boss is in the air or has landed: only now may a plane end the battle.
    bool bossLaunched() const { return launched_; }

private:
    engine::Routine InBattle();
    engine::Routine HandleCamera();
    engine::Routine HandleEnemy();
    // Ends a launch that reaches no plane: the aimed plane counts as touched once the flight has
    // run over its time or the boss has dropped below the planes.
    engine::Routine WatchLanding(float flightSeconds);
    void LaunchBoss();

    bool started_ = false;
    bool launched_ = false;
};

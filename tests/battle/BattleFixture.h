#pragma once

#include "battle/BatlleEndGame.h"
#include "battle/EnemyManager.h"
#include "battle/PlaneScore.h"
#include "battle/PowerBar.h"
#include "content/ArenaPrefab.h"
#include "core/UIController.h"
#include "engine/ui/Button.h"
#include "level/LevelController.h"
#include "player/PlayerManager.h"
#include "save/PrefsUtil.h"
#include "screens/PrizePanel.h"
#include "support/GameFixture.h"

#include <functional>

// The real game with the arena at the end of the level, and helpers to play the battle by taps.
class BattleFixture : public GameFixture {
protected:
    static constexpr int kTurnOpensTicks = 152;  // the 2.5 s approach, and a tick for each wait

    void SetUp() override {
        boot();
        rebuildLevel();
    }

    void rebuildLevel() {
        LevelController& level = *LevelController::Instance();
        level.endgameBattle = ArenaPrefab::make();
        level.CreateLevel(GameRes::Level);
        tick();
        battle = rt.scene().findObjectOfType<BatlleEndGame>();
        ASSERT_NE(battle, nullptr);
    }

    // Fixed boss stats, so no roll happens.
    static void bossStats(int damage, int health) {
        PrefsUtil::maxCurrentDamageEnemy = damage;
        PrefsUtil::maxCurrentHealthEnemy = health;
    }

    // The player stands at its mark, as after running the track, so its walk crosses no food.
    void startBattle() {
        player().transform().setPosition(battle->playerPos->transform().position());
        ui().OpenInGame();
        battle->PreBattle();
    }

    void openFirstTurn() {
        startBattle();
        tick(kTurnOpensTicks);
    }

    // A tap on the slap button with the arrow stopped at `angle`.
    void slap(float angle) {
        battle->powerBar->currentPoint = angle;
        ui().slapBtn->click();
    }

    bool tickUntil(const std::function<bool()>& done, int maxTicks) {
        for (int i = 0; i < maxTicks; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }

    bool prizeShown() { return ui().prizePanel->gameObject().activeInHierarchy(); }

    UIController& ui() { return *UIController::Instance(); }
    PlayerManager& player() { return *PlayerManager::Instance(); }
    EnemyManager& boss() { return *battle->enemy; }

    BatlleEndGame* battle = nullptr;
};

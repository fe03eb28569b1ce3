#pragma once

#include "engine/scene/Component.h"

// The boss arena and its turn loop. The arena, the boss and the power bar arrive with the battle;
// until then the player's battle hooks land here and change nothing.
class BatlleEndGame final : public engine::Component {
public:
    void CheckBattleResult() {}
    void UpdateHPBar() {}
    void HandleNextTurn(bool /*playerTurnDone*/) {}
};

#pragma once

#include "core/Singleton.h"

// The player character. Growth, health, super power and death come with the player body; here it
// only goes back to the start of the track before each level.
class PlayerManager final : public Singleton<PlayerManager> {
public:
    void Start() override;
    void ResetPlayer();
};

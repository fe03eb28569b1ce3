#pragma once

#include "engine/scene/Prefab.h"

// The launch platform at the end of a bonus track: a floor, the run-up detector at its entry, the
// spring with the player's mark on top, the power gauge above it and the template of the 50 coin
// planes that the platform lays out beyond its end.
class BonusPlatformPrefab {
public:
    static constexpr float kLength = 40.0F;
    static constexpr float kSpringZ = 30.0F;

    static engine::Prefab make();
    // One coin plane: its top face at the origin, a 3D label floating over it.
    static engine::Prefab plane();
};

#pragma once

#include "engine/scene/Prefab.h"

// The boss arena that ends every regular level: the approach floor, the detector that starts the
// battle, the fighters' marks, the boss with its rag-doll and head pieces, the power gauge, the
// dolly camera, and the templates of the score planes and the wall behind them.
class ArenaPrefab {
public:
    static engine::Prefab make();
};

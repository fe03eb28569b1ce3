#pragma once

#include "core/Singleton.h"

// Builds the level's track for a level number. The track of modules, pickups and the arena at its
// end is assembled by the level builder; until the modules exist a level is an empty 20-unit
// run-up.
class LevelController final : public Singleton<LevelController> {
public:
    // z of the end of the last module; the track gauge divides by it.
    int mapLength = 0;

    void Start() override;
    void CreateLevel(int level);

private:
    engine::Handle<engine::GameObject> track_;
};

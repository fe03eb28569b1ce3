#pragma once

#include "content/ModuleLoader.h"

class LevelController;

// The templates the level is assembled from: the path tile, the track modules made from their data
// files, the pickups, and what waits at the end of the track.
class TrackPrefabs {
public:
    static void assign(LevelController& level, const ModuleLoader::Result& modules);
};

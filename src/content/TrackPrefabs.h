#pragma once

class LevelController;

// The templates the level is assembled from: the path tile, the track modules, the pickups, and
// what waits at the end of the track. Until the hand-made modules arrive, every list holds one
// plain stretch of road, so every level is a straight run to the arena.
class TrackPrefabs {
public:
    static void assign(LevelController& level);
};

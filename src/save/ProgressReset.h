#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Starting the game over: the player's progress (the settings store), the event-log records still
// waiting to be sent and the downloaded caches go, and the game starts as on a first launch. The
// app settings, the log and the device's identifiers stay. A running game keeps its state in its
// scene, so the settings screen only asks for it (request()) and the program answers between
// ticks with a fresh session on the cleared folder. Main thread only.
class ProgressReset {
public:
    // What a reset removes from `dataFolder`: files, and the one folder of caches.
    static std::vector<std::filesystem::path> paths(const std::filesystem::path& dataFolder);
    // Removes them; a path already missing is no fault. False with every path that stayed, and
    // why, in `error`. A link is removed, never what it points at.
    static bool clear(const std::filesystem::path& dataFolder, std::string& error);

    static void request() { requested() = true; }
    // Whether a reset was asked for since the last call.
    static bool takeRequest();

private:
    static bool& requested();
};

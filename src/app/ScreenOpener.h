#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Opens one screen of the game directly, for a look at it without playing to it: the store gets a
// player's plausible progress (only keys it does not hold yet, so a real player's data folder
// keeps its own), the screen opens, and the game runs on until the screen shows what a player
// would see there (chests appeared, the meter filled, the reward counted up).
class ScreenOpener {
public:
    static const std::vector<std::string>& names();
    static bool known(std::string_view name);
    // "inspector" is the menu with the ad inspector (F4) over it, once the ad networks have
    // answered their first loads.
    static bool showsAdInspector(std::string_view name);

    // Runs one tick of the game.
    using Tick = std::function<void()>;

    // Call once the main scene has run its first tick. Returns false for an unknown name.
    static bool open(std::string_view name, const Tick& tick);
};

#pragma once

#include "save/Pref.h"

#include <cstdint>
#include <string>

// The player's resources (level, gold, crystal), the rules for changing them, and the timing of
// the level being played.
class GameRes {
public:
    static GameRes& Instance();

    // The highest level the counter reads as. A won level adds one, so this is some 110 hours of
    // play at forty seconds a level; the bound keeps every formula built on the level inside int:
    // the level reward (level times gold bonus, then times 60), the bonus planes' coins (gold bonus
    // times 20 times level), the ad facade's look-ahead (level + 2).
    static constexpr int kMaxLevel = 10'000;
    static inline const IntPref Level{"game_res_level", 1, 1, kMaxLevel};
    static inline const IntPref Gold{"game_res_gold", 0};
    static inline const IntPref Crystal{"game_res_crystal", 0};

    // Wall-clock ms of the running level's start and end; 0 when no level is being timed.
    static inline std::int64_t timeStartGame = 0;
    static inline std::int64_t timeEndGame = 0;
    // Seconds actually played of the current level (time stands still while the game is paused).
    static inline float duarationPlayLv = 0.0F;

    static bool isAddGold(int amount);
    static bool isAddCrystal(int amount);
    // Adds a signed amount (negative spends) and reports it to the event log, refused or not.
    // A spend larger than the balance is refused and leaves the balance as it was.
    static bool AddGold(int amount, const std::string& reason);
    static bool AddCrystal(int amount, const std::string& reason);

    static void startLevel();
    static void endLevel();
    // Called every tick by the service manager: counts play time while a level runs.
    static void updateLevelTimer(float deltaSeconds);
    // After a level's final record is reported, no level is timed until the next start.
    static void clearLevelTimer();
    // Whole seconds played, as the level record reports them.
    static int playedSeconds();
};

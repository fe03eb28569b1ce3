/*
 * Changes the saved gold and crystal balances, logging every attempt, and times the level being
 * played. Both currencies share one helper that reports first and then refuses or stores. The
 * timer lives in static fields: startLevel arms it, updateLevelTimer adds time until endLevel
 * stamps an end, and clearLevelTimer disarms it.
 */
#include "save/GameRes.h"

#include "engine/Runtime.h"
#include "telemetry/LogEventApi.h"

#include <algorithm>

namespace {

// The one rule for both currencies. 64-bit arithmetic: a balance near the int limit must not wrap
// into a negative one, and the record's "value after" is what the player would have had.
bool addResource(const IntPref& balance, int amount, const std::string& reason, const char* item, int itemId) {
    const int before = balance;
    const std::int64_t after = static_cast<std::int64_t>(before) + amount;
    const auto reportedAfter = static_cast<int>(std::clamp<std::int64_t>(after, INT32_MIN, INT32_MAX));
    Myapi::LogEventApi::Instance().logResource(GameRes::Level, amount >= 1 ? "source" : "sink", item, itemId, item, amount,
                                               before, reportedAfter, reason);
    // Spending 80 from a balance of 50 has been logged with -30 as the value after; the stored 50
    // stays.
    if (after < 0) return false;
    balance = after > INT32_MAX ? INT32_MAX : static_cast<int>(after);
    return true;
}

}  // namespace

GameRes& GameRes::Instance() {
    static GameRes instance;
    return instance;
}

// Only asks whether the change would be accepted; nothing is logged or stored.
bool GameRes::isAddGold(int amount) { return static_cast<std::int64_t>(Gold) + amount >= 0; }

bool GameRes::isAddCrystal(int amount) { return static_cast<std::int64_t>(Crystal) + amount >= 0; }

bool GameRes::AddGold(int amount, const std::string& reason) { return addResource(Gold, amount, reason, "gold", 1); }

bool GameRes::AddCrystal(int amount, const std::string& reason) { return addResource(Crystal, amount, reason, "crystal", 2); }

void GameRes::startLevel() {
    timeStartGame = engine::nowMs();
    timeEndGame = 0;
    duarationPlayLv = 0.0F;
}

// Without a started level the end stays 0.
void GameRes::endLevel() { timeEndGame = timeStartGame >= 1 ? engine::nowMs() : 0; }

void GameRes::updateLevelTimer(float deltaSeconds) {
    if (timeStartGame >= 1 && timeEndGame <= 0) duarationPlayLv += deltaSeconds;
}

void GameRes::clearLevelTimer() {
    timeStartGame = 0;
    timeEndGame = 0;
    duarationPlayLv = 0.0F;
}

// The fraction is cut off, so 59.9 seconds count as 59.
int GameRes::playedSeconds() { return static_cast<int>(duarationPlayLv); }

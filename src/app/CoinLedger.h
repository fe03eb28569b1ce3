#pragma once

#include <map>
#include <string>
#include <string_view>

// Adds up the coins paid and spent during a run by reason, from the resource records the game
// reports, so a run's summary can say where the coins came from.
class CoinLedger {
public:
    CoinLedger();
    ~CoinLedger();
    CoinLedger(const CoinLedger&) = delete;
    CoinLedger& operator=(const CoinLedger&) = delete;

    // Coins received by reason ("EndLevelWin", "X3AtFinishLevel", …).
    const std::map<std::string, long>& earned() const { return earned_; }
    // Coins paid out by reason ("UpgradeAttack", …); a spend the balance refused is not counted.
    const std::map<std::string, long>& spent() const { return spent_; }

    // Reads one log line; lines that are not gold records are ignored.
    void read(std::string_view line);

private:
    int sink_ = 0;
    std::map<std::string, long> earned_;
    std::map<std::string, long> spent_;
};

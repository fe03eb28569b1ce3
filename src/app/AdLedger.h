#pragma once

#include <map>
#include <string>
#include <string_view>

// Counts the ads shown during a run by format and placement, from the ad records the game reports
// to its event log, so a run's report can say which screens showed them.
class AdLedger {
public:
    // Format ("interstitial", "rewarded") → placement ("EndLevel", "X3AtFinishLevel", …) → ads shown.
    using Counts = std::map<std::string, std::map<std::string, int>>;

    AdLedger();
    ~AdLedger();
    AdLedger(const AdLedger&) = delete;
    AdLedger& operator=(const AdLedger&) = delete;

    const Counts& shown() const { return shown_; }

    // Reads one log line; lines that are not ad records are ignored.
    void read(std::string_view line);

private:
    int sink_ = 0;
    Counts shown_;
};

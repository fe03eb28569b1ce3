#pragma once

#include "app/AdLedger.h"
#include "app/AutoplayBot.h"
#include "app/CoinLedger.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

// The record of each level a bot plays, one JSON object a level: what the bot saw on the track
// and in the battle, with the coins earned and spent and the ads shown since the level before.
class LevelReport {
public:
    LevelReport(const CoinLedger& coins, const AdLedger& ads) : coins_(coins), ads_(ads) {}

    // Call once a level, in the order they are played: each call counts from the one before.
    nlohmann::ordered_json record(const AutoplayBot::LevelRecord& level);

private:
    const CoinLedger& coins_;
    const AdLedger& ads_;
    std::map<std::string, long> earnedBefore_;
    std::map<std::string, long> spentBefore_;
    AdLedger::Counts adsBefore_;
};

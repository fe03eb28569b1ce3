/*
 * Turns running totals into figures for a single level. The coin and ad ledgers only hold totals
 * for the whole run, so the report keeps a copy of them from the previous call and writes the
 * difference; what the bot measured in the level is copied straight from its record. The first
 * call compares with empty maps and so counts from zero.
 */
#include "app/LevelReport.h"

namespace {

// What `now` holds beyond `before`, by reason; reasons with nothing new are left out.
nlohmann::ordered_json since(const std::map<std::string, long>& now, const std::map<std::string, long>& before) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [reason, amount] : now) {
        const auto was = before.find(reason);
        // A reason absent from the earlier map counts from 0: a total of 120 gives 70 if it stood
        // at 50 before, and 120 if it is new.
        const long added = amount - (was != before.end() ? was->second : 0L);
        if (added != 0) out[reason.empty() ? "unnamed" : reason] = added;
    }
    return out;
}

}  // namespace

nlohmann::ordered_json LevelReport::record(const AutoplayBot::LevelRecord& level) {
    nlohmann::ordered_json j;
    j["play"] = level.play;
    j["level"] = level.level;
    j["kind"] = level.bonus ? "bonus" : "run";
    j["result"] = level.result;
    j["deaths"] = level.result == "died" ? 1 : 0;
    // Both death fields stay in every record, as null unless the level ended in a death.
    j["death_module"] = level.result == "died" ? nlohmann::ordered_json(level.deathModule) : nlohmann::ordered_json();
    j["death_z"] = level.result == "died" ? nlohmann::ordered_json(level.deathZ) : nlohmann::ordered_json();
    j["food"] = level.food;
    j["keys"] = level.keys;
    j["gifts"] = level.gifts;
    j["distance"] = level.distance;
    j["coins_earned"] = since(coins_.earned(), earnedBefore_);
    j["coins_spent"] = since(coins_.spent(), spentBefore_);
    nlohmann::ordered_json ads = nlohmann::ordered_json::object();
    for (const auto& [format, placements] : ads_.shown()) {
        const auto was = adsBefore_.find(format);
        for (const auto& [where, count] : placements) {
            int before = 0;
            if (was != adsBefore_.end()) {
                const auto at = was->second.find(where);
                before = at != was->second.end() ? at->second : 0;
            }
            // The format's entry is created only here, so a format with no new showings leaves no
            // key behind.
            if (count > before) ads[format][where.empty() ? "unnamed" : where] = count - before;
        }
    }
    j["ads"] = ads;
    j["play_seconds"] = level.endSeconds - level.startSeconds;
    j["clock_seconds"] = level.endSeconds;
    if (level.result == "won" || level.result == "lost") {
        j["battle"] = {{"slaps", level.slaps},
                       {"slap_offset_mean", level.slaps > 0 ? level.slapOffsetSum / level.slaps : 0.0},
                       {"slap_offset_max", level.slapOffsetMax},
                       {"slap_damage", level.slapDamage},
                       {"damage_taken", level.damageTaken},
                       {"boss_health", level.bossHealth}};
    } else {
        j["battle"] = nullptr;
    }
    // Must come after all the differences above: copied any earlier, the totals would be compared
    // with themselves and the level would show nothing.
    earnedBefore_ = coins_.earned();
    spentBefore_ = coins_.spent();
    adsBefore_ = ads_.shown();
    return j;
}

#include "app/BotSkill.h"

#include "engine/platform/RegularFile.h"

#include <fmt/format.h>

#include <functional>
#include <map>

namespace {

using Json = nlohmann::json;

bool readShare(const Json& j, const std::string& field, float& out, std::string& error) {
    if (!j.is_number() || !(j.get<double>() >= 0.0 && j.get<double>() <= 1.0)) {
        error = fmt::format("field 'bot.{}': must be a number from 0 to 1", field);
        return false;
    }
    out = j.get<float>();
    return true;
}

bool readNumber(const Json& j, const std::string& field, double high, const char* unit, float& out, std::string& error) {
    if (!j.is_number() || !(j.get<double>() >= 0.0 && j.get<double>() <= high)) {
        error = fmt::format("field 'bot.{}': must be a number of {} from 0 to {}", field, unit, high);
        return false;
    }
    out = j.get<float>();
    return true;
}

// A window of degrees off the arrow's centre: [low, high] inside the dial's swing.
bool readSpan(const Json& j, const std::string& field, BotSkill::Span& out, std::string& error) {
    constexpr double kDial = 90.0;
    const auto within = [](const Json& v) { return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= kDial; };
    if (!j.is_array() || j.size() != 2 || !within(j[0]) || !within(j[1]) || j[0].get<double>() > j[1].get<double>()) {
        error = fmt::format("field 'bot.{}': must be [low, high], degrees from 0 to {} with low <= high", field, kDial);
        return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

}  // namespace

const std::vector<std::string>& BotSkill::presetNames() {
    static const std::vector<std::string> names{"expert", "average", "novice"};
    return names;
}

bool BotSkill::preset(std::string_view name, BotSkill& out) {
    if (name == "expert") {
        out = BotSkill{};
        return true;
    }
    // Casual players, from what is known of people rather than bots, and tuned so that over many
    // seeds the novice loses about one battle in ten of the first ten levels and dies on the track
    // in one run of five, the average player half as often:
    // - a turn's start is noticed a quarter to half a second late (a simple visual reaction takes
    //   a quarter of a second, more while the fight's animations play), and a tap on a moving
    //   arrow is off by 50-300 ms, at 80-180 degrees a second 5-50 degrees; the hurried taps of a
    //   new player land anywhere on the dial;
    // - on the track people read ahead and anticipate, so what is left of their reaction is
    //   the part they did not see coming, a tenth of a second; they make for a lane with a finger
    //   that is off by a third to a half of the runner's width;
    // - a distracted player misses food off to the side and, now and then, an obstacle;
    // - rewarded videos are taken at a fraction of the offers (less often by a player who does not
    //   yet care for the rewards), and coins are spent in sprees every few levels, not at once.
    if (name == "average") {
        out = BotSkill{};
        out.slapNearShare = 0.7F;
        out.slapNear = {4.0F, 25.0F};
        out.slapWide = {25.0F, 60.0F};
        out.slapReactionSeconds = 0.25F;
        out.reactionSeconds = 0.07F;
        out.steerError = 0.3F;
        out.missFood = 0.15F;
        out.overlookObstacle = 0.02F;
        out.videoWillingness = 0.6F;
        out.spendEveryLevels = 2;
        return true;
    }
    if (name == "novice") {
        out = BotSkill{};
        out.slapNearShare = 0.4F;
        out.slapNear = {12.0F, 50.0F};
        out.slapWide = {50.0F, 89.0F};
        out.slapReactionSeconds = 0.45F;
        out.reactionSeconds = 0.1F;
        out.steerError = 0.5F;
        out.missFood = 0.3F;
        out.overlookObstacle = 0.05F;
        out.videoWillingness = 0.4F;
        out.spendEveryLevels = 4;
        return true;
    }
    return false;
}

bool BotSkill::overlay(const Json& bot, BotSkill& skill, std::string& error) {
    if (!bot.is_object()) {
        error = "field 'bot': must be an object";
        return false;
    }
    BotSkill next = skill;
    const std::map<std::string, std::function<bool(const Json&, const std::string&)>> readers{
        {"slapNearShare", [&](const Json& v, const std::string& k) { return readShare(v, k, next.slapNearShare, error); }},
        {"slapNear", [&](const Json& v, const std::string& k) { return readSpan(v, k, next.slapNear, error); }},
        {"slapWide", [&](const Json& v, const std::string& k) { return readSpan(v, k, next.slapWide, error); }},
        {"slapReactionSeconds",
         [&](const Json& v, const std::string& k) { return readNumber(v, k, 2.0, "seconds", next.slapReactionSeconds, error); }},
        {"reactionSeconds",
         [&](const Json& v, const std::string& k) { return readNumber(v, k, 2.0, "seconds", next.reactionSeconds, error); }},
        {"steerError",
         [&](const Json& v, const std::string& k) { return readNumber(v, k, 5.0, "units", next.steerError, error); }},
        {"missFood", [&](const Json& v, const std::string& k) { return readShare(v, k, next.missFood, error); }},
        {"overlookObstacle", [&](const Json& v, const std::string& k) { return readShare(v, k, next.overlookObstacle, error); }},
        {"videoWillingness", [&](const Json& v, const std::string& k) { return readShare(v, k, next.videoWillingness, error); }},
        {"spendEveryLevels",
         [&](const Json& v, const std::string& k) {
             if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000) {
                 error = fmt::format("field 'bot.{}': must be a whole number from 1 to 1000", k);
                 return false;
             }
             next.spendEveryLevels = v.get<int>();
             return true;
         }},
    };
    for (const auto& [key, value] : bot.items()) {
        const auto reader = readers.find(key);
        if (reader == readers.end()) {
            error = fmt::format("field 'bot.{}': is not a bot parameter", key);
            return false;
        }
        if (!reader->second(value, key)) return false;
    }
    skill = next;
    return true;
}

bool BotSkill::forRun(std::string_view presetName, const std::filesystem::path* configFile, BotSkill& out, std::string& error) {
    BotSkill skill;
    if (!preset(presetName, skill)) {
        error = fmt::format("--bot-skill: no such skill '{}'", presetName);
        return false;
    }
    if (configFile != nullptr) {
        std::string text;
        if (!engine::readRegularFile(*configFile, text, error)) {
            error = fmt::format("{}: {}", configFile->string(), error);
            return false;
        }
        // Its syntax and its other members are the app settings' to judge.
        const Json doc = Json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("bot") && !overlay(doc["bot"], skill, error)) {
            error = fmt::format("{}: {}", configFile->string(), error);
            return false;
        }
    }
    out = skill;
    return true;
}

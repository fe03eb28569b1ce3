#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// How well the autoplay bot plays: the aim of its slaps, how fast and how exactly it steers, what
// it fails to notice on the track, how willing it is to watch videos and how soon it spends coins.
// The defaults are the expert's, the bot as it always played; the presets "average" and "novice"
// stand for casual players. The run's --config file may set any parameter in its "bot" object.
struct BotSkill {
    struct Span {
        float low = 0.0F;
        float high = 0.0F;
    };

    // A slap is tapped once the power arrow comes within a window of the centre drawn for it, in
    // degrees: `slapNearShare` of the windows from `slapNear`, the rest from `slapWide`. The arrow
    // comes in from the side, so the slap lands about as far off the centre as the window is wide.
    float slapNearShare = 0.85F;
    Span slapNear{2.0F, 10.0F};
    Span slapWide{10.0F, 30.0F};
    // No slap comes sooner than this after the turn begins: the arrow starts swinging where the
    // last slap stopped it, near the centre, and only a player who taps at once finds it there.
    float slapReactionSeconds = 0.0F;
    // Steering acts on the track as it was seen this long ago.
    float reactionSeconds = 0.0F;
    // A newly chosen lane is made for with an error drawn up to this far either side, in world units.
    float steerError = 0.0F;
    // The chance that one food item goes unnoticed, and that one obstacle's deadly parts do.
    float missFood = 0.0F;
    float overlookObstacle = 0.0F;
    // Of the video offers the expert takes (half the prize screens, a third of the chest screens,
    // every surprise and bonus gift with a video ready), the share this player takes.
    float videoWillingness = 1.0F;
    // Upgrades and skins are bought in the menu after every this many levels played.
    int spendEveryLevels = 1;

    static const std::vector<std::string>& presetNames();
    // One of presetNames(); false for any other name.
    static bool preset(std::string_view name, BotSkill& out);
    // Applies the members of a "bot" object over `skill`; the first fault is named with its field,
    // and then `skill` is left as it was.
    static bool overlay(const nlohmann::json& bot, BotSkill& skill, std::string& error);
    // The preset, then the "bot" object of the settings file, if there is a file and it has one.
    static bool forRun(std::string_view presetName, const std::filesystem::path* configFile, BotSkill& out, std::string& error);
};

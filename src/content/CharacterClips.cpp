/*
 * Builds the state tables that drive the player, boss and chest animators. Each function fills a
 * fresh definition through one shared helper and returns it by value, so callers share no state.
 * State names are also a contract with CharacterRig::poseOf, which picks poses by exact name or by
 * the prefixes Attack and Jump. A renamed state that no longer matches there falls back to the
 * idle pose.
 */
#include "content/CharacterClips.h"

#include <string>

namespace {

engine::AnimatorStateDef state(std::string name, float length, bool loop, std::vector<engine::AnimationEventDef> events = {}) {
    engine::AnimatorStateDef s;
    s.name = std::move(name);
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

}  // namespace

engine::AnimatorControllerDef CharacterClips::player() {
    engine::AnimatorControllerDef def;
    def.defaultState = "Idle";
    def.states.push_back(state("Idle", 2.0F, true));
    engine::AnimatorStateDef run = state("Run", 0.6F, true);
    run.speedParameter = "RunSpeed";
    // The speed parameter has to be set before this push, which stores a copy.
    def.states.push_back(run);
    // The hand meets the face a little before the middle of the swing.
    def.states.push_back(state("Attack", 0.9F, false, {{0.42F, "SendDamage", 1}}));
    for (int i = 1; i <= 4; ++i) {
        def.states.push_back(state("Attack" + std::to_string(i), 0.9F, false, {{0.42F, "SendDamage", i}}));
    }
    def.states.push_back(state("TakeDamage", 0.8F, false, {{0.15F, "TakeDamage", 0}}));
    def.states.push_back(state("Victory", 1.6F, true));
    def.states.push_back(state("Jump", 1.0F, false, {{0.05F, "PrepareJump", 0}}));
    def.states.push_back(state("Jump1", 0.8F, false));
    def.states.push_back(state("Jump2", 0.8F, false));
    return def;
}

engine::AnimatorControllerDef CharacterClips::boss() {
    engine::AnimatorControllerDef def;
    def.defaultState = "Idle";
    def.states.push_back(state("Idle", 2.4F, true));
    def.states.push_back(state("Jump", 1.0F, false));
    // Heavier than the player's: a longer wind-up before the blow lands.
    for (int i = 1; i <= 4; ++i) {
        // The offset keeps the boss's sound numbers clear of the player's: Attack1 sends 5 and
        // Attack4 sends 8.
        def.states.push_back(state("Attack" + std::to_string(i), 1.1F, false, {{0.55F, "SendDamage", 4 + i}}));
    }
    def.states.push_back(state("TakeDamage", 0.8F, false, {{0.15F, "TakeDamage", 0}}));
    def.states.push_back(state("Victory", 1.6F, true));
    return def;
}

engine::AnimatorControllerDef CharacterClips::chest() {
    engine::AnimatorControllerDef def;
    def.defaultState = "Rotate";
    def.states.push_back(state("Rotate", 1.5F, true));
    // Not looping, so one opening passes its event point once.
    def.states.push_back(state("Open", 0.8F, false, {{0.5F, "OpenReward", 0}}));
    return def;
}

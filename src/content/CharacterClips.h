#pragma once

#include "engine/anim/AnimatorControllerDef.h"

// The animation states of the characters, with the clip events the game's components listen to.
class CharacterClips {
public:
    // Idle, Run, the slaps Attack and Attack1..4 ("SendDamage" with the slap sound's number, 1 to
    // 4, lightest to heaviest), TakeDamage ("TakeDamage"), Victory and the jumps (Jump sends "PrepareJump").
    static engine::AnimatorControllerDef player();
    // The boss: Idle, Jump, the slaps Attack1..4 ("SendDamage" with the boss's own slap sounds,
    // 5 to 8, lightest to heaviest), TakeDamage ("TakeDamage") and Victory.
    static engine::AnimatorControllerDef boss();
    // A reward chest: Rotate while it waits, Open ("OpenReward" once the lid is up).
    static engine::AnimatorControllerDef chest();
};

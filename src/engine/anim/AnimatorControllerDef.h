#pragma once

#include <string>
#include <vector>

namespace engine {

// A point of a clip that names a game operation; the animator hands `operation` and `argument` to
// the handlers registered under that name when playback reaches `time` (seconds from the state's
// start, within [0, length]).
struct AnimationEventDef {
    float time = 0.0F;
    std::string operation;
    int argument = 0;
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0F;  // seconds; must be positive
    bool loop = true;
    // Name of a float parameter that multiplies this state's playback rate (a run cycle that
    // follows the run speed). Empty, or a parameter never set, means a rate of 1.
    std::string speedParameter;
    std::vector<AnimationEventDef> events;
};

// The states an Animator can play; content fills it, the animator copies it.
struct AnimatorControllerDef {
    std::vector<AnimatorStateDef> states;
    // The state played from the start; empty means the first of `states`.
    std::string defaultState;
};

}  // namespace engine

#pragma once

#include "engine/anim/AnimatorControllerDef.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Plays the named states of a controller definition: one current state, and during a cross-fade
// the state it fades from. Time advances in Update by the scene's delta time (so it stops with the
// game) times `speed()` times the state's speed parameter; a disabled animator stands still.
//
// Clip events are dispatched to handlers registered by name. Each handler belongs to a component
// and is called only while that component is enabled on an active object and not being destroyed;
// once the owner is gone the handler is dropped. Handlers of one operation run in the order added.
// Clip events normally address components of the animator's own object, but any component may
// own a handler. Registration by name (rather than searching the object for a receiver type) keeps
// each operation a component serves visible where it wires itself, with no type search per event.
//
// Event timing: an event at time e of the current state fires on the first Update whose playback
// reaches e in the current pass (an event at 0 fires on the first Update that moves time after the
// state starts; a paused game or a speed of 0 raises nothing); a looping state starts a new pass
// at each wrap and its events fire again, once per pass. Only the current state raises events: a
// state being faded out only advances, for posing.
//
// A handler may call play/crossFade/setController on this animator: the walk of the old state's
// events stops there, and the new state starts at 0 with its events fresh from the next Update.
// It may also add or remove handlers; added ones hear the next event.
class Animator final : public Component {
public:
    using HandlerId = std::uint64_t;

    explicit Animator(AnimatorControllerDef controller = {});

    // Replaces the states and restarts at the default state. Bad data (a length that is not
    // positive, an event outside [0, length]) is logged and clamped.
    void setController(AnimatorControllerDef controller);
    const AnimatorControllerDef& controller() const { return controller_; }
    bool hasState(std::string_view name) const;

    // Jumps to the start of the state at once, ending any cross-fade. An unknown name is logged
    // and changes nothing; the return says whether the state exists.
    bool play(std::string_view name);
    // Fades from the current pose to the start of `name` over `transition` × that state's length
    // (0 or less switches at once, like play). The target restarts even if it is the current
    // state, so a repeated attack raises its events again. A fade begun during a fade fades from
    // the state that was fading in; the older pose is dropped.
    bool crossFade(std::string_view name, float transition);
    // The same fade over `seconds`, whatever the target state's length.
    bool crossFadeInFixedTime(std::string_view name, float seconds);

    // Multiplies every state's playback rate; negative values count as 0.
    void setSpeed(float speed);
    float speed() const { return speed_; }

    void setFloat(std::string_view name, float value);
    // 0 / false for a parameter never set.
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;

    // Empty when the controller has no states.
    const std::string& currentState() const;
    // Position in the current pass, 0 at the start and 1 at the end (a non-looping state that has
    // played out stays at 1).
    float normalizedTime() const;

    bool isFading() const { return previous_.index >= 0; }
    // Weight of the current state in the blend: rises from 0 to 1 over a fade; 1 otherwise.
    float fadeWeight() const;
    // The state being faded out and its position; empty and 0 when no fade runs.
    const std::string& previousState() const;
    float previousNormalizedTime() const;

    HandlerId addEventHandler(Component& owner, std::string operation, std::function<void(int)> handler);
    HandlerId addEventHandler(Component& owner, std::string operation, std::function<void()> handler);
    void removeEventHandler(HandlerId id);
    void removeEventHandlers(const Component& owner);
    // Handlers that an event could reach now.
    std::size_t eventHandlerCount() const;

    void Update() override;

private:
    struct Playback {
        int index = -1;  // into controller_.states; -1 for none
        double time = 0.0;
        std::size_t nextEvent = 0;  // first event of the state not yet fired in this pass
    };

    struct Handler {
        HandlerId id = 0;
        Handle<Component> owner;
        std::string operation;
        std::function<void(int)> action;
        bool removed = false;
    };

    int indexOf(std::string_view name) const;
    // The cross-fades' one path: 0 seconds or less is a play.
    bool fade(std::string_view name, double seconds);
    void start(int index);
    double rate(const Playback& playback) const;
    // Moves a pose-only playback (no events) forward.
    void advanceSilently(Playback& playback, double seconds) const;
    // Moves the current state forward and fires its events; stops early if a handler changed state.
    void advanceCurrent(double seconds);
    void dispatch(const AnimationEventDef& event);
    static bool callable(const Handler& handler);
    void prune();
    float normalized(const Playback& playback) const;

    AnimatorControllerDef controller_;
    Playback current_;
    Playback previous_;
    double fadeElapsed_ = 0.0;
    double fadeDuration_ = 0.0;
    float speed_ = 1.0F;
    std::uint64_t startCount_ = 0;  // moves on at every state start, so a walk can tell it was cut
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, bool, std::less<>> bools_;
    std::vector<Handler> handlers_;
    HandlerId nextHandlerId_ = 1;
    int dispatching_ = 0;  // depth of dispatch() calls; the handler list is compacted only at 0
};

}  // namespace engine

/*
 * Advances one current state by game time and, during a cross-fade, the outgoing state beside it.
 * A successful play or fade, and setController, end in start, which raises startCount_;
 * advanceCurrent compares that count after each event to notice that a handler has switched states
 * under it. Only the current state fires events, while the outgoing one moves silently. Events
 * reach handlers by operation name, and handlers are erased only when no dispatch is running.
 */
#include "engine/anim/Animator.h"

#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Has static lifetime because the state-name getters return a reference to it when there is no
// state.
const std::string kNoState;

// Destruction asked for on the component or any object above it: the scene marks only the object
// named in the request until the tick ends.
bool dying(const Component& c) {
    if (c.isDestroyPending()) return true;
    for (const GameObject* o = &c.gameObject(); o != nullptr; o = o->parent()) {
        if (o->isDestroyPending()) return true;
    }
    return false;
}

// Establishes what playback relies on: a positive finite length, since normalized divides by it
// and a looping state subtracts it until the time fits, and events in time order inside the clip.
void sanitize(AnimatorStateDef& state) {
    // Written as a negation so that NaN is caught too.
    if (!(state.length > 0.0F) || !std::isfinite(state.length)) {
        Log::warning("animator: state '{}' has length {}; using 1 s", state.name, state.length);
        state.length = 1.0F;
    }
    for (AnimationEventDef& e : state.events) {
        if (e.time >= 0.0F && e.time <= state.length) continue;
        // An event at 1.5 s in a 1.2 s clip moves to 1.2 s; a time that is not finite moves to 0.
        const float clamped = std::isfinite(e.time) ? std::clamp(e.time, 0.0F, state.length) : 0.0F;
        Log::warning("animator: event '{}' of state '{}' at {} s lies outside the clip; moved to {} s", e.operation, state.name,
                     e.time, clamped);
        e.time = clamped;
    }
    // The walk in advanceCurrent stops at the first event still ahead, so order matters; the
    // stable sort keeps events of equal time in their given order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEventDef& a, const AnimationEventDef& b) { return a.time < b.time; });
}

}  // namespace

Animator::Animator(AnimatorControllerDef controller) { setController(std::move(controller)); }

void Animator::setController(AnimatorControllerDef controller) {
    for (AnimatorStateDef& state : controller.states) sanitize(state);
    controller_ = std::move(controller);
    // Its index refers to the old controller's states, so a running fade cannot carry over.
    previous_ = Playback{};
    // The first state serves when no default is named or the name is unknown; -1 marks an empty
    // controller, which Update skips.
    int first = controller_.states.empty() ? -1 : 0;
    if (!controller_.defaultState.empty()) {
        const int named = indexOf(controller_.defaultState);
        if (named >= 0) {
            first = named;
        } else {
            Log::warning("animator: default state '{}' does not exist", controller_.defaultState);
        }
    }
    start(first);
}

bool Animator::hasState(std::string_view name) const { return indexOf(name) >= 0; }

int Animator::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < controller_.states.size(); ++i) {
        if (controller_.states[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void Animator::start(int index) {
    // Raised even when the same state restarts, so a comparison of indices could not replace it.
    ++startCount_;
    current_ = Playback{};
    current_.index = index;
}

bool Animator::play(std::string_view name) {
    const int index = indexOf(name);
    if (index < 0) {
        Log::warning("animator: no state '{}' to play", name);
        return false;
    }
    // Dropping the outgoing state ends any running fade, which makes this a hard cut.
    previous_ = Playback{};
    start(index);
    return true;
}

// The transition is a share of the target state's length: 0.25 into a 2 s state fades for 0.5 s.
bool Animator::crossFade(std::string_view name, float transition) {
    const int index = indexOf(name);
    // An unknown name still goes through fade, which reports it.
    const double length = index >= 0 ? controller_.states[index].length : 1.0;
    return fade(name, static_cast<double>(transition) * length);
}

bool Animator::crossFadeInFixedTime(std::string_view name, float seconds) { return fade(name, static_cast<double>(seconds)); }

bool Animator::fade(std::string_view name, double seconds) {
    // Zero, negative and NaN durations all become a hard cut.
    if (!(seconds > 0.0)) return play(name);
    const int index = indexOf(name);
    if (index < 0) {
        Log::warning("animator: no state '{}' to cross-fade to", name);
        return false;
    }
    // Must come before start, which overwrites current_. A fade begun during another drops the
    // older outgoing state, so at most two states are ever in play.
    previous_ = current_;
    fadeElapsed_ = 0.0;
    fadeDuration_ = seconds;
    start(index);
    return true;
}

// Negative speeds become 0: playback can stand still but not run backwards.
void Animator::setSpeed(float speed) { speed_ = std::max(speed, 0.0F); }

void Animator::setFloat(std::string_view name, float value) {
    if (auto it = floats_.find(name); it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace(std::string(name), value);
    }
}

float Animator::getFloat(std::string_view name) const {
    const auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0F;
}

void Animator::setBool(std::string_view name, bool value) {
    if (auto it = bools_.find(name); it != bools_.end()) {
        it->second = value;
    } else {
        bools_.emplace(std::string(name), value);
    }
}

bool Animator::getBool(std::string_view name) const {
    const auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

const std::string& Animator::currentState() const {
    return current_.index >= 0 ? controller_.states[current_.index].name : kNoState;
}

float Animator::normalizedTime() const { return normalized(current_); }

float Animator::fadeWeight() const {
    if (!isFading() || fadeDuration_ <= 0.0) return 1.0F;
    // The current state's share of the blend: 0.1 s into a 0.4 s fade gives 0.25, and 1 once no
    // fade runs.
    return static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0));
}

const std::string& Animator::previousState() const {
    return previous_.index >= 0 ? controller_.states[previous_.index].name : kNoState;
}

float Animator::previousNormalizedTime() const { return normalized(previous_); }

float Animator::normalized(const Playback& playback) const {
    if (playback.index < 0) return 0.0F;
    const double length = controller_.states[playback.index].length;
    return static_cast<float>(std::clamp(playback.time / length, 0.0, 1.0));
}

double Animator::rate(const Playback& playback) const {
    const std::string& parameter = controller_.states[playback.index].speedParameter;
    double r = speed_;
    if (!parameter.empty()) {
        // A parameter that was never set leaves the rate alone, whereas getFloat would read it as
        // 0 and freeze the state. Speed 2 with the parameter at 0.5 gives a rate of 1.
        if (const auto it = floats_.find(parameter); it != floats_.end()) r *= std::max(it->second, 0.0F);
    }
    return r;
}

void Animator::Update() {
    const double dt = scene().deltaTime();
    if (dt <= 0.0 || current_.index < 0) return;
    if (isFading()) {
        advanceSilently(previous_, dt * rate(previous_));
        // The fade follows the animator's speed but not a state's speed parameter, so a state
        // slowed by its parameter does not stretch it.
        fadeElapsed_ += dt * speed_;
        if (fadeElapsed_ >= fadeDuration_) previous_ = Playback{};
    }
    const double step = dt * rate(current_);
    // At a zero rate nothing is dispatched, so even an event at 0 s waits until the state moves.
    if (step > 0.0) advanceCurrent(step);
}

void Animator::advanceSilently(Playback& playback, double seconds) const {
    const AnimatorStateDef& state = controller_.states[playback.index];
    playback.time += seconds;
    if (state.loop) {
        // The remainder covers a step longer than several loops at once.
        playback.time = std::fmod(playback.time, static_cast<double>(state.length));
    } else {
        playback.time = std::min(playback.time, static_cast<double>(state.length));
    }
}

void Animator::advanceCurrent(double seconds) {
    const std::uint64_t run = startCount_;
    current_.time += seconds;
    for (;;) {
        const AnimatorStateDef& state = controller_.states[current_.index];
        while (current_.nextEvent < state.events.size() && state.events[current_.nextEvent].time <= current_.time) {
            // A copy: the handler may replace the controller, and the event with it.
            const AnimationEventDef event = state.events[current_.nextEvent];
            // Moved on before the call, so an early return below does not fire this event again on
            // resuming.
            ++current_.nextEvent;
            dispatch(event);
            // `state` may be gone; a paused animator picks up the remaining events when it resumes.
            if (startCount_ != run || !isActiveAndEnabled()) return;
        }
        const double length = state.length;
        if (!state.loop) {
            // nextEvent stays past the fired events, so holding the last pose does not repeat
            // them.
            current_.time = std::min(current_.time, length);
            return;
        }
        if (current_.time < length) return;
        current_.time -= length;
        current_.nextEvent = 0;
    }
}

Animator::HandlerId Animator::addEventHandler(Component& owner, std::string operation, std::function<void(int)> handler) {
    prune();
    Handler h;
    h.id = nextHandlerId_++;
    h.owner = Handle<Component>(owner);
    h.operation = std::move(operation);
    h.action = std::move(handler);
    handlers_.push_back(std::move(h));
    return handlers_.back().id;
}

Animator::HandlerId Animator::addEventHandler(Component& owner, std::string operation, std::function<void()> handler) {
    return addEventHandler(owner, std::move(operation), [action = std::move(handler)](int) { action(); });
}

void Animator::removeEventHandler(HandlerId id) {
    for (Handler& h : handlers_) {
        // Only marked here, because dispatch may be walking the list by index; callable skips a
        // marked entry at once, and prune erases it when no dispatch runs.
        if (h.id == id) h.removed = true;
    }
    prune();
}

void Animator::removeEventHandlers(const Component& owner) {
    for (Handler& h : handlers_) {
        if (h.owner.id() == owner.id()) h.removed = true;
    }
    prune();
}

std::size_t Animator::eventHandlerCount() const {
    return static_cast<std::size_t>(std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) {
        const Component* owner = h.owner.get();
        // Unlike callable, this also counts handlers whose owner is merely disabled.
        return !h.removed && owner != nullptr && !dying(*owner);
    }));
}

bool Animator::callable(const Handler& handler) {
    if (handler.removed || !handler.action) return false;
    const Component* owner = handler.owner.get();
    // A disabled owner misses the event but keeps its registration for later ones.
    return owner != nullptr && owner->isActiveAndEnabled() && !dying(*owner);
}

void Animator::dispatch(const AnimationEventDef& event) {
    ++dispatching_;
    // Fixed before the loop: a handler added during this event first hears the next one.
    const std::size_t count = handlers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (handlers_[i].operation != event.operation || !callable(handlers_[i])) continue;
        // A copy: a handler that adds handlers may move the vector, and this function with it.
        const std::function<void(int)> action = handlers_[i].action;
        action(event.argument);
    }
    --dispatching_;
    prune();
}

void Animator::prune() {
    // A depth count rather than a flag, so a nested dispatch cannot erase entries under the outer
    // loop.
    if (dispatching_ > 0) return;
    std::erase_if(handlers_, [](const Handler& h) { return h.removed || !h.owner; });
}

}  // namespace engine

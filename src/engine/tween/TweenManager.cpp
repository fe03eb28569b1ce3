/*
 * Runs tweens out of a vector of reusable slots, addressed by ids that pair a slot index with a
 * generation. The makers fill a slot through make(); step() then walks the slots, and advance()
 * takes a tween through its delay, begin(), apply() and finish(). Callbacks may make or kill
 * tweens in the middle of this and so move the vector: slots are indexed afresh after a callback,
 * and generations are compared where a slot may have been reused. Slots that end during a step
 * stay off the free list until the step is over.
 */
#include "engine/tween/TweenManager.h"

#include "engine/tween/JumpArc.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {
namespace {

// Sixty steps of 1/60 s add up to a hair under one second in floats; without this slack a
// one-second tween would take a step longer than it says.
constexpr float kSlack = 1e-5F;

// Exact at both ends (a * 0 + b * 1 is b), unlike a + (b - a) * e.
float mixExact(float a, float b, float e) { return a * (1.0F - e) + b * e; }
glm::vec3 mixExact(glm::vec3 a, glm::vec3 b, float e) { return a * (1.0F - e) + b * e; }

// Calls a slot's callback from a local copy: the callback may make tweens (the slot vector then
// moves) or kill its own tween. It is put back unless the tween died or got a new callback meanwhile.
template <class Slots, class Member, class... Args>
void callKept(Slots& slots, std::size_t index, Member member, Args... args) {
    // Most tweens have no such callback: nothing to move out and back.
    if (!(slots[index].*member)) return;
    const std::uint32_t generation = slots[index].generation;
    auto fn = std::move(slots[index].*member);
    // A moved-from std::function is left in an unspecified state; the explicit null lets the test
    // below tell whether the callback installed a new one.
    slots[index].*member = nullptr;
    fn(args...);
    auto& s = slots[index];
    if (s.live && s.generation == generation && !(s.*member)) s.*member = std::move(fn);
}

}  // namespace

// The generation fills the high 32 bits and index + 1 the low ones, so no id has a zero low half.
// Index 4 at generation 2 gives 0x0000000200000005.
TweenId TweenManager::idOf(std::size_t index) const {
    return (static_cast<TweenId>(slots_[index].generation) << 32U) | static_cast<TweenId>(index + 1);
}

std::size_t TweenManager::indexOf(TweenId id) const { return static_cast<std::size_t>(id & 0xFFFFFFFFU) - 1; }

// Returns null for an id with a zero low half, an index past the end, or a tween that has ended,
// whose generation no longer matches. The pointer holds only until slots_ next grows, so don't
// keep it across make() or a callback.
const TweenManager::Slot* TweenManager::find(TweenId id) const {
    if ((id & 0xFFFFFFFFU) == 0) return nullptr;
    const std::size_t index = indexOf(id);
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return s.live && s.generation == static_cast<std::uint32_t>(id >> 32U) ? &s : nullptr;
}

TweenManager::Slot* TweenManager::find(TweenId id) { return const_cast<Slot*>(static_cast<const TweenManager&>(*this).find(id)); }

// Takes a free slot before growing the vector. The caller fills in the end values afterwards.
TweenRef TweenManager::make(Kind kind, float duration, GameObject* target, Component* owner) {
    std::size_t index = 0;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = slots_.size();
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    // The generation must outlive the reset, or ids of the slot's earlier tweens would match
    // again.
    const std::uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.live = true;
    s.kind = kind;
    // Negative and NaN durations fail the comparison and become 0.
    s.duration = duration > 0.0F ? duration : 0.0F;
    s.target = Handle<GameObject>(target);
    s.owner = Handle<Component>(owner);
    // advance() skips a tween born in the current step, so one made by a callback first plays in
    // the next step, whichever slot it got.
    s.born = steps_;
    ++live_;
    return TweenRef(*this, idOf(index));
}

TweenRef TweenManager::move(GameObject& target, glm::vec3 worldPosition, float duration) {
    TweenRef ref = make(Kind::Position, duration, &target, nullptr);
    find(ref.id())->to = worldPosition;
    return ref;
}

TweenRef TweenManager::moveLocal(GameObject& target, glm::vec3 localPosition, float duration) {
    TweenRef ref = make(Kind::LocalPosition, duration, &target, nullptr);
    find(ref.id())->to = localPosition;
    return ref;
}

TweenRef TweenManager::moveBy(GameObject& target, glm::vec3 worldDelta, float duration) {
    TweenRef ref = make(Kind::Position, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->to = worldDelta;
    // Until begin() adds the start position, `to` holds the offset and not an end point.
    s->relative = true;
    return ref;
}

TweenRef TweenManager::moveAxis(GameObject& target, Axis axis, float worldValue, float duration) {
    TweenRef ref = make(Kind::Position, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->axis = static_cast<int>(axis);
    // The value goes into all three components; apply() picks out the one that `axis` names.
    s->to = glm::vec3(worldValue);
    return ref;
}

TweenRef TweenManager::moveLocalAxis(GameObject& target, Axis axis, float localValue, float duration) {
    TweenRef ref = make(Kind::LocalPosition, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->axis = static_cast<int>(axis);
    s->to = glm::vec3(localValue);
    return ref;
}

TweenRef TweenManager::rotate(GameObject& target, glm::vec3 worldEulerDegrees, float duration) {
    TweenRef ref = make(Kind::Euler, duration, &target, nullptr);
    find(ref.id())->to = worldEulerDegrees;
    return ref;
}

TweenRef TweenManager::rotateLocal(GameObject& target, glm::vec3 localEulerDegrees, float duration) {
    TweenRef ref = make(Kind::LocalEuler, duration, &target, nullptr);
    find(ref.id())->to = localEulerDegrees;
    return ref;
}

TweenRef TweenManager::rotateBy(GameObject& target, glm::vec3 degrees, float duration) {
    TweenRef ref = make(Kind::LocalEuler, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->to = degrees;
    s->relative = true;
    return ref;
}

TweenRef TweenManager::scale(GameObject& target, float uniform, float duration) {
    return scale(target, glm::vec3(uniform), duration);
}

TweenRef TweenManager::scale(GameObject& target, glm::vec3 scale, float duration) {
    TweenRef ref = make(Kind::LocalScale, duration, &target, nullptr);
    find(ref.id())->to = scale;
    return ref;
}

TweenRef TweenManager::scaleAxis(GameObject& target, Axis axis, float value, float duration) {
    TweenRef ref = make(Kind::LocalScale, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->axis = static_cast<int>(axis);
    s->to = glm::vec3(value);
    return ref;
}

TweenRef TweenManager::jump(GameObject& target, glm::vec3 worldEnd, float height, int count, float duration) {
    TweenRef ref = make(Kind::Jump, duration, &target, nullptr);
    Slot* s = find(ref.id());
    s->to = worldEnd;
    s->jumpHeight = height;
    s->jumpCount = std::max(count, 1);
    return ref;
}

TweenRef TweenManager::path(GameObject& target, std::vector<glm::vec3> worldPoints, float duration, PathType type) {
    TweenRef ref = make(Kind::Path, duration, &target, nullptr);
    Slot* s = find(ref.id());
    // Only stored here: begin() builds the curve, because it starts from wherever the target is by
    // then.
    s->points = std::move(worldPoints);
    s->pathType = type;
    return ref;
}

TweenRef TweenManager::value(Component& owner, float from, float to, float duration, std::function<void(float)> onValue) {
    TweenRef ref = make(Kind::Float, duration, nullptr, &owner);
    Slot* s = find(ref.id());
    // Value tweens bring their own start, so begin() has nothing to read for them.
    s->from = glm::vec3(from);
    s->to = glm::vec3(to);
    s->onFloat = std::move(onValue);
    return ref;
}

TweenRef TweenManager::value(Component& owner, glm::vec3 from, glm::vec3 to, float duration,
                             std::function<void(glm::vec3)> onValue) {
    TweenRef ref = make(Kind::Vector, duration, nullptr, &owner);
    Slot* s = find(ref.id());
    s->from = from;
    s->to = to;
    s->onVector = std::move(onValue);
    return ref;
}

bool TweenManager::isActive(TweenId id) const { return find(id) != nullptr; }

// Without `complete` the tween stops where it is and onComplete does not run. The same happens
// when its target is gone, since there is nothing left to set.
void TweenManager::kill(TweenId id, bool complete) {
    Slot* s = find(id);
    if (s == nullptr) return;
    const std::size_t index = indexOf(id);
    if (!complete || targetGone(*s)) {
        retire(index);
        return;
    }
    // A tween still in its delay has no start value, and a relative one no end value, until
    // begin() has run.
    if (!s->started) begin(*s);
    finish(index, false);
}

void TweenManager::killAll(const GameObject& target, bool complete) {
    // Ids first: completing one may start others on the same target, which must survive.
    std::vector<TweenId> doomed;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.live && s.kind != Kind::Float && s.kind != Kind::Vector && s.target.id() == target.id()) {
            doomed.push_back(idOf(i));
        }
    }
    // A completion callback may already have ended a later tween in the list; kill() ignores its
    // stale id.
    for (TweenId id : doomed) kill(id, complete);
}

void TweenManager::killAll(const Component& owner, bool complete) {
    std::vector<TweenId> doomed;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const Slot& s = slots_[i];
        if (s.live && (s.kind == Kind::Float || s.kind == Kind::Vector) && s.owner.id() == owner.id()) {
            doomed.push_back(idOf(i));
        }
    }
    for (TweenId id : doomed) kill(id, complete);
}

// Ends the live tweens without setting end values or calling callbacks.
void TweenManager::clear() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].live) retire(i);
    }
}

// An object waiting to be destroyed counts as gone, and so does a component whose game object is.
bool TweenManager::targetGone(const Slot& s) const {
    if (s.kind == Kind::Float || s.kind == Kind::Vector) {
        const Component* c = s.owner.get();
        return c == nullptr || c->isDestroyPending() || c->gameObject().isDestroyPending();
    }
    const GameObject* g = s.target.get();
    return g == nullptr || g->isDestroyPending();
}

// Reads the start value when play begins, not when the tween is made, so a delayed tween starts
// from where its target has got to.
void TweenManager::begin(Slot& s) {
    s.started = true;
    s.delay = 0.0F;
    if (s.kind == Kind::Float || s.kind == Kind::Vector) return;
    const Transform& t = s.target->transform();
    switch (s.kind) {
        case Kind::Position:
        case Kind::Jump: s.from = t.position(); break;
        case Kind::LocalPosition: s.from = t.localPosition(); break;
        case Kind::Euler: s.from = t.eulerAngles(); break;
        case Kind::LocalEuler: s.from = t.localEulerAngles(); break;
        case Kind::LocalScale: s.from = t.localScale(); break;
        case Kind::Path: s.sampled.build(t.position(), s.points, s.pathType); break;
        case Kind::Float:
        case Kind::Vector: break;
    }
    // A start of 3 and an offset of 2 make an end of 5. This must happen once only, which
    // `started` ensures.
    if (s.relative) s.to += s.from;
}

// Passes count from 0. Unless the loop type is Restart, odd passes run backwards.
bool TweenManager::forwardPass(const Slot& s, int pass) const { return s.loopType == LoopType::Restart || pass % 2 == 0; }

// The progress a tween rests at. Two passes with a loop type other than Restart end on pass 1, a
// backward one, so the result is 0 and the target is back at its start. An endless tween takes the
// direction of its present pass.
float TweenManager::finalRaw(const Slot& s) const {
    const int last = s.loops > 0 ? s.loops - 1 : s.passesDone;
    return forwardPass(s, last) ? 1.0F : 0.0F;
}

// Value tweens may run a callback here that moves slots_, so callers must not use an earlier Slot
// reference afterwards.
void TweenManager::apply(std::size_t index, float raw) {
    Slot& s = slots_[index];
    const float e = evaluate(s.ease, raw);
    if (s.kind == Kind::Float) {
        callKept(slots_, index, &Slot::onFloat, mixExact(s.from.x, s.to.x, e));
        return;
    }
    if (s.kind == Kind::Vector) {
        callKept(slots_, index, &Slot::onVector, mixExact(s.from, s.to, e));
        return;
    }
    Transform& t = s.target->transform();
    if (s.kind == Kind::Path) {
        t.setPosition(s.sampled.pointAt(e));
        return;
    }
    glm::vec3 v = mixExact(s.from, s.to, e);
    if (s.kind == Kind::Jump) {
        // The arc takes the same eased progress as the travel, so the hops stay in place along the
        // way whatever the ease.
        v.y += s.jumpHeight * jumpArc(e, s.jumpCount);
        t.setPosition(v);
        return;
    }
    if (s.axis >= 0) {
        // Only the one axis is this tween's; the others are read back as they are now.
        glm::vec3 current{0.0F};
        switch (s.kind) {
            case Kind::Position: current = t.position(); break;
            case Kind::LocalPosition: current = t.localPosition(); break;
            case Kind::LocalScale: current = t.localScale(); break;
            default: current = v; break;
        }
        current[s.axis] = v[s.axis];
        v = current;
    }
    switch (s.kind) {
        case Kind::Position: t.setPosition(v); break;
        case Kind::LocalPosition: t.setLocalPosition(v); break;
        case Kind::Euler: t.setEulerAngles(v); break;
        case Kind::LocalEuler: t.setLocalEulerAngles(v); break;
        case Kind::LocalScale: t.setLocalScale(v); break;
        default: break;
    }
}

void TweenManager::finish(std::size_t index, bool withUpdate) {
    const std::uint32_t generation = slots_[index].generation;
    // Looks the slot up at each call. The generation matters outside a step, where a killed
    // tween's slot can be reused at once by a callback.
    const auto alive = [&] { return slots_[index].live && slots_[index].generation == generation; };
    apply(index, finalRaw(slots_[index]));
    if (!alive()) return;
    if (withUpdate) {
        callKept(slots_, index, &Slot::onUpdate);
        if (!alive()) return;
    }
    // The callback is taken out and the tween retired before the call, so onComplete finds its own
    // tween inactive and may start new ones freely.
    std::function<void()> done = std::move(slots_[index].onComplete);
    slots_[index].onComplete = nullptr;
    retire(index);
    if (done) done();
}

void TweenManager::advance(std::size_t index, float deltaSeconds) {
    Slot& s = slots_[index];
    if (!s.live || s.born == steps_) return;
    if (targetGone(s)) {
        retire(index);
        return;
    }
    float play = deltaSeconds;
    if (!s.started) {
        s.delay -= deltaSeconds;
        if (s.delay > kSlack) return;
        // Time left over from the delay goes into play: 0.010 s of delay and a step of 0.016 s
        // leave 0.006 s.
        play = std::max(0.0F, -s.delay);
        begin(s);
    }
    s.elapsed += play;
    if (s.elapsed >= s.duration - kSlack) {
        // Several passes may end in one step when they are shorter than the step.
        const double passes = s.duration > 0.0F
                                  ? std::max(1.0, std::floor((static_cast<double>(s.elapsed) + kSlack) / s.duration))
                                  : 1.0;
        // Compared as doubles so the sum cannot overflow an int; passing this test also means the
        // cast below fits.
        if (s.loops > 0 && static_cast<double>(s.passesDone) + passes >= static_cast<double>(s.loops)) {
            s.passesDone = s.loops;
            finish(index, true);
            return;
        }
        // The slack can count a pass slightly early, which would leave a remainder just below
        // zero.
        s.elapsed = std::max(0.0F, static_cast<float>(static_cast<double>(s.elapsed) - passes * s.duration));
        if (s.loops > 0) {
            s.passesDone += static_cast<int>(passes);
        } else {
            // Endless loops keep only whether the pass is odd or even, so the count never grows:
            // pass 1 plus 3 more gives 0.
            s.passesDone = (s.passesDone + static_cast<int>(std::fmod(passes, 2.0))) % 2;
        }
    }
    const float p = s.duration > 0.0F ? std::min(1.0F, s.elapsed / s.duration) : 1.0F;
    apply(index, forwardPass(s, s.passesDone) ? p : 1.0F - p);
    // apply() may have moved the vector, so `s` is not used again. Checking `live` is enough here,
    // as no slot is reused during a step.
    Slot& after = slots_[index];
    if (after.live) callKept(slots_, index, &Slot::onUpdate);
}

void TweenManager::retire(std::size_t index) {
    Slot& s = slots_[index];
    s.live = false;
    // Makes existing ids of this tween stale at once, even while its slot still waits for release.
    ++s.generation;
    --live_;
    if (stepping_) {
        retired_.push_back(index);
    } else {
        release(index);
    }
}

// Clearing the callbacks also lets go of whatever they captured, instead of holding it until the
// slot is reused.
void TweenManager::release(std::size_t index) {
    Slot& s = slots_[index];
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    s.onFloat = nullptr;
    s.onVector = nullptr;
    s.points.clear();
    s.sampled.clear();
    s.target = {};
    s.owner = {};
    free_.push_back(index);
}

void TweenManager::step(float deltaSeconds) {
    // Written so that NaN is refused along with zero and negative time. A step() called from a
    // callback does nothing.
    if (!(deltaSeconds > 0.0F) || stepping_) return;
    ++steps_;
    stepping_ = true;
    // Fixed before the loop: slots that callbacks append wait for the next step.
    const std::size_t count = slots_.size();
    for (std::size_t i = 0; i < count; ++i) advance(i, deltaSeconds);
    stepping_ = false;
    for (std::size_t index : retired_) release(index);
    retired_.clear();
}

}  // namespace engine

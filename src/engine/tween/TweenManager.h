#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenPath.h"
#include "engine/tween/TweenRef.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class Axis { X, Y, Z };

// Runs tweens: timed changes of a scene object's position, angles or scale, and value tweens that
// feed a callback. A transform tween belongs to its target object and a value tween to its owner
// component; each dies silently, without callbacks, once that object or component is destroyed
// (or has its destruction pending).
//
// Timing: a tween made now, or during a step (from a callback), is first advanced by the next
// step. Its delay runs first; then its start value is read and the time left over from the delay
// step is played. Time left over from a pass is carried into the next pass. The step that ends the
// last pass sets the end value exactly, calls onUpdate, then onComplete; so a tween started from
// onComplete begins from that exact end value on the following step. A zero-length tween completes
// on the first step after its delay. A step of zero (paused game time) changes nothing.
//
// Storage is a vector of slots reused through a free list: stepping allocates nothing, making a
// tween allocates only for its callbacks and path points.
class TweenManager {
public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    TweenRef move(GameObject& target, glm::vec3 worldPosition, float duration);
    TweenRef moveLocal(GameObject& target, glm::vec3 localPosition, float duration);
    TweenRef moveBy(GameObject& target, glm::vec3 worldDelta, float duration);
    // One axis only; the other two stay free for other tweens or code to drive meanwhile.
    TweenRef moveAxis(GameObject& target, Axis axis, float worldValue, float duration);
    TweenRef moveLocalAxis(GameObject& target, Axis axis, float localValue, float duration);

    // Euler degrees, interpolated component by component from the current angles (as read back,
    // in [0, 360)) to the given ones: no shortest-way wrapping, so current y + 360 is a full turn.
    TweenRef rotate(GameObject& target, glm::vec3 worldEulerDegrees, float duration);
    TweenRef rotateLocal(GameObject& target, glm::vec3 localEulerDegrees, float duration);
    // Adds `degrees` to the current local angles, the same component-wise way.
    TweenRef rotateBy(GameObject& target, glm::vec3 degrees, float duration);

    // Local scale.
    TweenRef scale(GameObject& target, float uniform, float duration);
    TweenRef scale(GameObject& target, glm::vec3 scale, float duration);
    TweenRef scaleAxis(GameObject& target, Axis axis, float value, float duration);

    // `count` hops of `height` on top of the straight line from the start to `worldEnd`; the ease
    // drives the whole progress, hops included. Lands exactly on `worldEnd`.
    TweenRef jump(GameObject& target, glm::vec3 worldEnd, float height, int count, float duration);

    // Through `worldPoints` in order from wherever the target is when the tween starts, at
    // constant speed along the path's length (the ease bends progress, not speed per segment).
    TweenRef path(GameObject& target, std::vector<glm::vec3> worldPoints, float duration, PathType type = PathType::Straight);

    // `onValue` receives the value on every step the tween advances, `to` exactly on the last.
    TweenRef value(Component& owner, float from, float to, float duration, std::function<void(float)> onValue);
    TweenRef value(Component& owner, glm::vec3 from, glm::vec3 to, float duration, std::function<void(glm::vec3)> onValue);

    bool isActive(TweenId id) const;
    // With `complete`, jumps to the end value (the end of the current pass for an endless tween)
    // and fires onComplete; otherwise no callback runs.
    void kill(TweenId id, bool complete = false);
    // Every tween moving `target`.
    void killAll(const GameObject& target, bool complete = false);
    // Every value tween `owner` owns.
    void killAll(const Component& owner, bool complete = false);
    // Every tween, silently; for tearing a scene down.
    void clear();
    // Live tweens, waiting ones included.
    std::size_t count() const { return live_; }

    void step(float deltaSeconds);

private:
    friend class TweenRef;

    enum class Kind : std::uint8_t {
        Position,
        LocalPosition,
        Euler,
        LocalEuler,
        LocalScale,
        Jump,
        Path,
        Float,
        Vector,  // value tweens: no target, an owner component instead
    };

    struct Slot {
        std::uint32_t generation = 1;
        bool live = false;
        bool started = false;
        bool relative = false;  // `to` is a delta on the start value
        Kind kind = Kind::Position;
        int axis = -1;  // -1 for the whole vector
        PathType pathType = PathType::Straight;
        Ease ease = Ease::Default;
        LoopType loopType = LoopType::Restart;
        int loops = 1;       // -1 endless
        int passesDone = 0;  // for an endless tween only its parity is kept
        int jumpCount = 1;
        float jumpHeight = 0.0F;
        float duration = 0.0F;
        float delay = 0.0F;      // left to wait
        float elapsed = 0.0F;    // into the current pass
        std::uint64_t born = 0;  // the step count when made; a tween is not advanced by that step
        Handle<GameObject> target;
        Handle<Component> owner;
        glm::vec3 from{0.0F};
        glm::vec3 to{0.0F};
        std::vector<glm::vec3> points;
        TweenPath sampled;
        std::function<void()> onUpdate;
        std::function<void()> onComplete;
        std::function<void(float)> onFloat;
        std::function<void(glm::vec3)> onVector;
    };

    TweenRef make(Kind kind, float duration, GameObject* target, Component* owner);
    Slot* find(TweenId id);
    const Slot* find(TweenId id) const;
    TweenId idOf(std::size_t index) const;
    std::size_t indexOf(TweenId id) const;

    bool targetGone(const Slot& s) const;
    void begin(Slot& s);
    void advance(std::size_t index, float deltaSeconds);
    // Sets the value at raw pass progress `raw` (0 start, 1 end of a forward pass).
    void apply(std::size_t index, float raw);
    // The raw progress a tween ends on: its last pass's end.
    float finalRaw(const Slot& s) const;
    bool forwardPass(const Slot& s, int pass) const;
    // Sets the end value, calls onUpdate when asked, retires the tween, then calls onComplete.
    void finish(std::size_t index, bool withUpdate);
    void retire(std::size_t index);
    void release(std::size_t index);

    std::vector<Slot> slots_;
    std::vector<std::size_t> free_;
    std::vector<std::size_t> retired_;  // killed while stepping; freed when the step ends
    std::size_t live_ = 0;
    std::uint64_t steps_ = 0;
    bool stepping_ = false;
};

}  // namespace engine

#pragma once

#include "engine/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace engine {

class TweenManager;

// Names one tween for its whole life and never another: once the tween has finished or been
// killed, its id reads as inactive for good, even when the manager reuses the storage.
using TweenId = std::uint64_t;

// Restart plays every pass from the start value; Yoyo plays forward, then backward, and so on,
// each pass counting as one loop.
enum class LoopType { Restart, Yoyo };

// What the caller keeps of a tween: options are set through it, fluently, and it may be killed
// through it at any time. Every call on a tween that is no longer active (finished, killed, its
// target gone) does nothing, so holding a ref past the tween's end is safe. A ref must not outlive
// its manager (the runtime's manager lives as long as the scene).
class TweenRef {
public:
    TweenRef() = default;
    TweenRef(TweenManager& manager, TweenId id) : manager_(&manager), id_(id) {}

    TweenId id() const { return id_; }
    bool isActive() const;

    // Seconds before the tween starts. The start value (current position, angles, scale) is read
    // when the delay ends, not when the tween is made. No effect once the tween has started.
    TweenRef setDelay(float seconds) const;
    TweenRef setEase(Ease ease) const;
    // Passes to play; -1 plays forever (such a tween never completes). 0 counts as 1.
    TweenRef setLoops(int count, LoopType type = LoopType::Restart) const;
    // Called after the value is set, on every step the tween advances (not during its delay).
    TweenRef onUpdate(std::function<void()> callback) const;
    // Called once after the last pass; never when the tween is killed without completing or its
    // target dies. The tween is already inactive when it runs, so starting the next one here is safe.
    TweenRef onComplete(std::function<void()> callback) const;

    // With `complete`, the tween first jumps to its end value and fires onComplete.
    void kill(bool complete = false) const;

private:
    TweenManager* manager_ = nullptr;
    TweenId id_ = 0;
};

}  // namespace engine

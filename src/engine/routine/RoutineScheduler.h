#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// Runs timed routines and delayed calls for components. Each belongs to its owner component and
// ends, without running further, once the owner is destroyed or its object is deactivated.
class RoutineScheduler {
public:
    using Id = std::uint64_t;

    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait; returns 0 if it finished right there.
    Id start(Component& owner, Routine routine);
    // Calls `action` once, `delaySeconds` of game time from now.
    Id invoke(Component& owner, float delaySeconds, std::function<void()> action);
    void stop(Id id);
    void stopAll(const Component& owner);
    bool isRunning(Id id) const;
    std::size_t count() const;

    // Resumes what is due after `deltaSeconds` more game time. Routines started during the step
    // begin waiting from the next one.
    void step(float deltaSeconds);

private:
    struct Entry {
        Id id = 0;
        Handle<Component> owner;
        Routine::Handle routine;       // null for a delayed call
        std::function<void()> action;  // the delayed call
        float remaining = 0.0F;
        bool waitFrame = false;
        bool done = false;
    };

    static bool ownerGone(const Entry& e);
    void finish(Entry& e);

    std::vector<Entry> entries_;
    Id nextId_ = 1;
    Id running_ = 0;  // the routine being resumed right now
};

}  // namespace engine

#include "engine/routine/RoutineScheduler.h"

#include "engine/scene/GameObject.h"

#include <algorithm>

namespace engine {
namespace {

// Sixty ticks of 1/60 s add up to a hair under one second in floats; without this slack a
// one-second wait would take a tick longer than it says.
constexpr float kSlack = 1e-5F;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (Entry& e : entries_) finish(e);
}

RoutineScheduler::Id RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    h.resume();
    if (h.done()) {
        h.destroy();
        return 0;
    }
    Entry e;
    e.id = nextId_++;
    e.owner = Handle<Component>(owner);
    e.routine = h;
    e.remaining = h.promise().waitSeconds;
    e.waitFrame = h.promise().waitFrame;
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

RoutineScheduler::Id RoutineScheduler::invoke(Component& owner, float delaySeconds, std::function<void()> action) {
    Entry e;
    e.id = nextId_++;
    e.owner = Handle<Component>(owner);
    e.action = std::move(action);
    e.remaining = delaySeconds;
    entries_.push_back(std::move(e));
    return entries_.back().id;
}

void RoutineScheduler::finish(Entry& e) {
    // A routine that stops itself is still on the stack: its frame is freed once it suspends.
    if (e.id == running_) {
        e.done = true;
        return;
    }
    if (e.routine) e.routine.destroy();
    e.routine = {};
    e.action = nullptr;
    e.done = true;
}

void RoutineScheduler::stop(Id id) {
    for (Entry& e : entries_) {
        if (e.id == id && !e.done) finish(e);
    }
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (Entry& e : entries_) {
        if (e.owner.id() == owner.id() && !e.done) finish(e);
    }
}

bool RoutineScheduler::isRunning(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id && !e.done; });
}

std::size_t RoutineScheduler::count() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

bool RoutineScheduler::ownerGone(const Entry& e) {
    Component* owner = e.owner.get();
    return owner == nullptr || owner->isDestroyPending() || !owner->gameObject().activeInHierarchy();
}

void RoutineScheduler::step(float deltaSeconds) {
    // Entries started by a resumed routine are appended; only those present now are stepped.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].done) continue;
        if (ownerGone(entries_[i])) {
            finish(entries_[i]);
            continue;
        }
        if (entries_[i].waitFrame) {
            entries_[i].waitFrame = false;
        } else {
            entries_[i].remaining -= deltaSeconds;
            if (entries_[i].remaining > kSlack) continue;
        }
        if (entries_[i].action) {
            // Move the call out first: it may start new entries and grow the vector.
            auto action = std::move(entries_[i].action);
            finish(entries_[i]);
            action();
            continue;
        }
        Routine::Handle h = entries_[i].routine;
        running_ = entries_[i].id;
        h.resume();
        running_ = 0;
        Entry& e = entries_[i];
        if (e.done || h.done()) {
            e.done = false;
            finish(e);
        } else {
            e.remaining = h.promise().waitSeconds;
            e.waitFrame = h.promise().waitFrame;
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

}  // namespace engine

#pragma once

#include "engine/routine/RoutineFramePool.h"

#include <coroutine>
#include <cstddef>
#include <utility>

namespace engine {

// Waits a routine can make: `co_await WaitSeconds{1.5F}` resumes on the first tick at which that
// much game time has passed; `co_await NextFrame{}` resumes on the next tick.
struct WaitSeconds {
    float seconds = 0.0F;
};
struct NextFrame {};

// A timed routine written as a C++20 coroutine returning Routine. It does nothing until handed to
// a RoutineScheduler, which then owns it: it runs at once up to its first wait and is resumed by
// the tick loop after that.
class Routine {
public:
    struct promise_type {
        float waitSeconds = 0.0F;  // game seconds still to wait; <= 0 with waitFrame false: ready
        bool waitFrame = false;

        // Coroutine frames come from a pool that keeps freed frames for reuse: routines start on
        // every pickup and slap, and play must not allocate once the pool has warmed up.
        static void* operator new(std::size_t size) { return RoutineFramePool::allocate(size); }
        static void operator delete(void* frame, std::size_t size) { RoutineFramePool::release(frame, size); }

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Game code throws nothing of its own; anything that escapes ends the routine quietly rather
        // than the frame loop.
        void unhandled_exception() noexcept {}

        std::suspend_always await_transform(WaitSeconds w) noexcept {
            waitSeconds = w.seconds;
            waitFrame = false;
            return {};
        }
        std::suspend_always await_transform(NextFrame) noexcept {
            waitSeconds = 0.0F;
            waitFrame = true;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership of the coroutine frame to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
};

}  // namespace engine

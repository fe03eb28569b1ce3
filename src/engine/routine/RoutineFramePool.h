#pragma once

#include <cstddef>

namespace engine {

// Reusable storage for coroutine frames, in a few size classes; larger frames go to the heap.
// Main thread only, like the routines themselves.
class RoutineFramePool {
public:
    static void* allocate(std::size_t size);
    static void release(void* frame, std::size_t size);
};

}  // namespace engine

/*
 * Recycles coroutine frames through one free list per size class; pooled frames return to the heap
 * only at program exit. release() must get the size given to allocate(), because that size picks
 * the list.
 */
#include "engine/routine/RoutineFramePool.h"

#include <array>
#include <new>
#include <vector>

namespace engine {
namespace {

constexpr std::array<std::size_t, 4> kClasses{128, 256, 512, 1024};

struct Pool {
    std::array<std::vector<void*>, kClasses.size()> free;
    ~Pool() {
        for (auto& list : free) {
            for (void* p : list) ::operator delete(p);
        }
    }
};

Pool& pool() {
    static Pool p;
    return p;
}

// The smallest class that holds `size`, or kClasses.size() when none does.
std::size_t classOf(std::size_t size) {
    std::size_t i = 0;
    while (i < kClasses.size() && kClasses[i] < size) ++i;
    return i;
}

}  // namespace

void* RoutineFramePool::allocate(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == kClasses.size()) return ::operator new(size);
    auto& list = pool().free[c];
    // Allocated at the full class size, so a 300-byte request leaves a 512-byte block that fits
    // any later one in its class.
    if (list.empty()) return ::operator new(kClasses[c]);
    void* frame = list.back();
    list.pop_back();
    return frame;
}

void RoutineFramePool::release(void* frame, std::size_t size) {
    const std::size_t c = classOf(size);
    if (c == kClasses.size()) {
        ::operator delete(frame);
        return;
    }
    pool().free[c].push_back(frame);
}

}  // namespace engine

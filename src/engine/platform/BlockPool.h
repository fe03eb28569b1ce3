#pragma once

#include <cstddef>

namespace engine {

// Heap blocks in power-of-two sizes from 32 bytes to 128 KiB, each kept on a free list once
// released and handed out again, for the C libraries that allocate and free small blocks while the
// game plays (Bullet's broadphase nodes, SQLite's statement and page memory): once play has warmed
// the lists, a tick never reaches malloc. Memory stays at the peak in use; larger blocks go to
// malloc and back. Blocks are 16-byte aligned. Any thread.
class BlockPool {
public:
    static void* allocate(std::size_t size);
    // Null is ignored. `block` must come from this pool.
    static void release(void* block);
    // Keeps the block when the new size fits it; null when out of memory (the block stays valid).
    static void* reallocate(void* block, std::size_t size);
    // Usable bytes of the block.
    static std::size_t capacity(const void* block);
    // The size a request of `size` bytes is given.
    static std::size_t roundUp(std::size_t size);
};

}  // namespace engine

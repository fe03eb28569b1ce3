/*
 * Serves small requests from one free list per power-of-two size and larger ones from malloc. A
 * header in front of each block records its usable size and class, so release, reallocate and
 * capacity need only the pointer. One mutex guards the lists, and it is let go before malloc is
 * called.
 */
#include "engine/platform/BlockPool.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kSmallest = 32;
constexpr std::size_t kClasses = 13;  // 32 bytes to 128 KiB: SQLite takes 85 KiB at each write
// 32 << 12 = 131072 bytes; a request one byte larger counts as large.
constexpr std::size_t kLargest = kSmallest << (kClasses - 1);
constexpr std::uint32_t kLarge = kClasses;

// In front of every block, 16 bytes so that malloc's alignment carries over to the block.
struct alignas(16) Header {
    std::size_t size;  // usable bytes
    std::uint32_t sizeClass;
};
static_assert(sizeof(Header) == 16);

// The link lies in the freed block's own bytes, so the header stays intact and is still right when
// the block is handed out again.
struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    std::mutex mutex;
    std::array<FreeBlock*, kClasses> free{};
};

// Never destroyed: libraries may free their blocks from static destructors after ours have run.
Lists& lists() {
    static auto* instance = new Lists();
    return *instance;
}

std::uint32_t classOf(std::size_t size) {
    if (size > kLargest) return kLarge;
    const std::size_t rounded = std::bit_ceil(std::max(size, kSmallest));
    // 100 rounds up to 128, and 7 - 5 gives class 2; a size of 0 is raised to 32 and gives class
    // 0.
    return static_cast<std::uint32_t>(std::countr_zero(rounded) - std::countr_zero(kSmallest));
}

Header* headerOf(const void* block) { return static_cast<Header*>(const_cast<void*>(block)) - 1; }

}  // namespace

std::size_t BlockPool::roundUp(std::size_t size) {
    const std::uint32_t c = classOf(size);
    return c == kLarge ? size : kSmallest << c;
}

void* BlockPool::allocate(std::size_t size) {
    const std::uint32_t c = classOf(size);
    if (c != kLarge) {
        Lists& l = lists();
        const std::lock_guard lock(l.mutex);
        if (FreeBlock* block = l.free[c]) {
            l.free[c] = block->next;
            return block;
        }
    }
    const std::size_t usable = roundUp(size);
    auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + usable));
    if (header == nullptr) return nullptr;
    header->size = usable;
    header->sizeClass = c;
    return header + 1;
}

void BlockPool::release(void* block) {
    if (block == nullptr) return;
    Header* header = headerOf(block);
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    Lists& l = lists();
    const std::lock_guard lock(l.mutex);
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = l.free[header->sizeClass];
    l.free[header->sizeClass] = freed;
}

void* BlockPool::reallocate(void* block, std::size_t size) {
    if (block == nullptr) return allocate(size);
    const std::size_t had = capacity(block);
    // A 128-byte block stays for 100 bytes but moves for 64, which belongs to a smaller class. The
    // size test matters for large blocks, which share one class whatever their length.
    if (size <= had && classOf(size) == headerOf(block)->sizeClass) return block;
    void* moved = allocate(size);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, std::min(had, size));
    release(block);
    return moved;
}

std::size_t BlockPool::capacity(const void* block) { return headerOf(block)->size; }

}  // namespace engine

/*
 * Exercises the pool through its static calls alone: the size class a request is rounded up to,
 * the reuse of a released block, and the contents kept when a block is resized. Each test hands
 * back what it took with release, since a block is a bare pointer with no owner.
 */
#include "engine/platform/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using engine::BlockPool;

TEST(BlockPool, RequestsAreRoundedUpToTheirSizeClass) {
    // In these cases a size up to 131072 becomes a power of two of at least 32, so 33 gives 64 and
    // 87200 gives 131072. One byte more, 131073, comes back unrounded.
    const struct {
        std::size_t asked;
        std::size_t given;
    } cases[] = {{0, 32}, {1, 32}, {32, 32}, {33, 64}, {56, 64}, {4097, 8192}, {87200, 131072}, {131073, 131073}};
    for (const auto& c : cases) {
        EXPECT_EQ(BlockPool::roundUp(c.asked), c.given) << c.asked;
        void* block = BlockPool::allocate(c.asked);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(BlockPool::capacity(block), c.given) << c.asked;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0U) << c.asked;
        BlockPool::release(block);
    }
}

TEST(BlockPool, AReleasedBlockIsHandedOutAgainForItsClass) {
    void* first = BlockPool::allocate(40);
    BlockPool::release(first);
    // Requests for 40 and 60 both round to 64, so the block just released fits the second one.
    void* again = BlockPool::allocate(60);
    EXPECT_EQ(again, first);
    BlockPool::release(again);
    BlockPool::release(nullptr);
}

TEST(BlockPool, ReallocationKeepsTheContentsAndTheBlockWhileItFits) {
    auto* block = static_cast<char*>(BlockPool::allocate(20));
    std::memcpy(block, "munch dash", 11);
    // 30 still fits the 32 bytes given for 20, so the pointer must stay the same; 200000 does not
    // fit and needs another block.
    EXPECT_EQ(BlockPool::reallocate(block, 30), block);
    auto* grown = static_cast<char*>(BlockPool::reallocate(block, 200000));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "munch dash");
    auto* shrunk = static_cast<char*>(BlockPool::reallocate(grown, 16));
    EXPECT_STREQ(shrunk, "munch dash");
    EXPECT_EQ(BlockPool::capacity(shrunk), 32U);
    BlockPool::release(shrunk);
}

}  // namespace

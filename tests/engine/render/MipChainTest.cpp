/*
 * Checks that halving an image averages blocks of neighbouring pixels, channel by channel, with
 * sizes and bytes small enough to work out by hand.
 */
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Pixels are listed row by row with their channels side by side. For the 4x2 case the right block
// is (200 + 200 + 100 + 100) / 4 = 150.
struct HalveCase {
    const char* name;
    glm::ivec2 size;
    int channels;
    std::vector<std::uint8_t> pixels;
    glm::ivec2 halfSize;
    std::vector<std::uint8_t> half;
};

TEST(MipChainTest, EachLevelIsTheRoundedBoxAverageOfTheOneAbove) {
    const HalveCase cases[] = {
        {"2x2 to its rounded mean", {2, 2}, 1, {0, 1, 1, 1}, {1, 1}, {1}},
        {"half a step rounds up", {2, 2}, 1, {0, 0, 1, 1}, {1, 1}, {1}},
        {"full coverage stays full", {2, 2}, 1, {255, 255, 255, 255}, {1, 1}, {255}},
        {"4x2 to two", {4, 2}, 1, {0, 0, 200, 200, 0, 0, 100, 100}, {2, 1}, {0, 150}},
        {"odd width leaves its last column out", {3, 2}, 1, {40, 40, 255, 40, 40, 255}, {1, 1}, {40}},
        {"a single row pairs within itself", {4, 1}, 1, {10, 30, 50, 70}, {2, 1}, {20, 60}},
        {"a single column pairs within itself", {1, 2}, 1, {10, 30}, {1, 1}, {20}},
        {"channels average apart", {2, 1}, 4, {0, 10, 100, 255, 20, 30, 200, 255}, {1, 1}, {10, 20, 150, 255}},
    };
    for (const HalveCase& c : cases) {
        // Starts at zero, a size no case expects, so halve has to fill it in. A side of one stays
        // one, and an odd side drops its remainder: 3 becomes 1.
        glm::ivec2 halfSize{0};
        EXPECT_EQ(engine::MipChain::halve(c.pixels.data(), c.size, c.channels, halfSize), c.half) << c.name;
        EXPECT_EQ(halfSize, c.halfSize) << c.name;
    }
}

}  // namespace

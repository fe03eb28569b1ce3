#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The game's one source of chance. Seeded in tests and by the bot so runs repeat exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 0x6d756e6368ULL) : engine_(seed) {}

    void seed(std::uint64_t value) { engine_.seed(value); }

    // Integer draw in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // Real draw in [minInclusive, maxInclusive]: both ends can come up. Bounds may be given reversed.
    float range(float minInclusive, float maxInclusive);
    // A real draw in [0, 1], both ends included.
    float value();
    // 64 random bits, to seed another source from this one.
    std::uint64_t bits() { return engine_(); }
    // The mapping value() uses: 24 random bits onto [0, 1], 0 and 2^24 - 1 landing on the ends.
    static float unitFromBits(std::uint32_t bits24);

private:
    std::mt19937_64 engine_;
};

}  // namespace engine

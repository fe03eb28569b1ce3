#include "engine/time/Random.h"

namespace engine {

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every integer equally likely whatever the span.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t draw = engine_();
    while (draw >= limit) draw = engine_();
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(draw % span));
}

float Random::unitFromBits(std::uint32_t bits24) {
    // 24 bits map exactly onto float steps; dividing by 2^24 - 1 lets 1.0 itself come up.
    constexpr std::uint32_t steps = (1U << 24) - 1;
    return static_cast<float>(bits24 & steps) / static_cast<float>(steps);
}

float Random::value() { return unitFromBits(static_cast<std::uint32_t>(engine_() >> 40)); }

float Random::range(float minInclusive, float maxInclusive) { return minInclusive + (maxInclusive - minInclusive) * value(); }

}  // namespace engine

/*
 * Checks the engine's seeded random draws, its scalable frame clock and the loop that turns uneven
 * frame times into fixed ticks. The loop test keeps one loop throughout, so time left over from
 * one stretch carries into the next, and only the tick counter is reset.
 */
#include "engine/time/FixedStepLoop.h"
#include "engine/time/FrameClock.h"
#include "engine/time/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, IntegerDrawsExcludeTheTopAndRealDrawsIncludeBothEnds) {
    engine::Random random(42);
    std::set<int> seen;
    // With four possible values, 2000 draws make a missing one practically impossible, and the
    // fixed seed keeps the outcome repeatable.
    for (int i = 0; i < 2000; ++i) seen.insert(random.range(3, 7));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(9, 2), 9);
    EXPECT_EQ(random.range(INT32_MIN, INT32_MIN + 1), INT32_MIN);

    for (int i = 0; i < 10000; ++i) {
        const float v = random.range(-2.0F, 3.0F);
        ASSERT_GE(v, -2.0F);
        ASSERT_LE(v, 3.0F);
    }
    EXPECT_EQ(engine::Random::unitFromBits(0), 0.0F);
    // The divisor is 2^24 - 1, not 2^24, so the largest 24-bit input reaches exactly 1. A float
    // holds both numbers exactly.
    EXPECT_EQ(engine::Random::unitFromBits((1U << 24) - 1), 1.0F);
    EXPECT_EQ(engine::Random::unitFromBits(1U << 23), static_cast<float>(1U << 23) / static_cast<float>((1U << 24) - 1));
    EXPECT_EQ(engine::Random(3).range(2.0F, 2.0F), 2.0F);
}

TEST(Random, TheSameSeedRepeatsTheSameRun) {
    engine::Random a(99);
    engine::Random b(99);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(FrameClock, ScalesTicksAndFreezesAtZero) {
    engine::FrameClock clock;
    clock.advance(0.5F);
    clock.setTimeScale(0.0F);
    clock.advance(0.5F);
    EXPECT_EQ(clock.deltaTime(), 0.0F);
    // Only the first advance adds time; the frozen one still counts as a frame.
    EXPECT_EQ(clock.time(), 0.5);
    EXPECT_EQ(clock.frameCount(), 2U);
    clock.setTimeScale(-3.0F);
    EXPECT_EQ(clock.timeScale(), 0.0F);
}

TEST(FixedStepLoop, RunsWholeTicksWhateverTheDisplayRate) {
    engine::FixedStepLoop loop;
    int ticks = 0;
    const auto run = [&] { ++ticks; };
    for (int frame = 0; frame < 144; ++frame) loop.advance(1.0 / 144.0, run);  // one second at 144 Hz
    EXPECT_NEAR(ticks, 60, 1);
    ticks = 0;
    for (int frame = 0; frame < 30; ++frame) loop.advance(1.0 / 30.0, run);  // one second at 30 Hz
    EXPECT_NEAR(ticks, 60, 1);
    ticks = 0;
    EXPECT_EQ(loop.advance(5.0, run), 8);  // a long stall is not caught up
    // Five seconds would need about 300 ticks, but one call stops at 8. Getting 0 here shows that
    // the backlog was dropped, not saved for later calls.
    EXPECT_EQ(loop.advance(0.0, run), 0);
    EXPECT_EQ(loop.advance(-1.0, run), 0);
}

}  // namespace

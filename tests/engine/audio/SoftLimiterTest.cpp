#include "engine/audio/SoftLimiter.h"

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace engine {
namespace {

// `voices` full-scale square waves of different pitches summed into interleaved stereo, as the
// mixer hands them over when that many loud clips overlap.
std::vector<float> loudSum(int voices, float seconds) {
    std::vector<float> mono(Synth::sampleCount(seconds), 0.0F);
    for (int v = 0; v < voices; ++v) {
        mono = Synth::mix(std::move(mono), Synth::tone(Synth::Wave::Square, 110.0F * static_cast<float>(v + 1), seconds));
    }
    std::vector<float> stereo;
    for (float s : mono) stereo.insert(stereo.end(), {s, s * 0.5F});
    return stereo;
}

float peakOf(const std::vector<float>& samples) { return Synth::peak(samples); }

TEST(SoftLimiter, KeepsASumOfLoudChannelsUnderFullScale) {
    for (int voices : {1, 2, 8, 32}) {
        SCOPED_TRACE(voices);
        std::vector<float> bus = loudSum(voices, 0.5F);
        ASSERT_GE(peakOf(bus), 1.0F);
        SoftLimiter limiter;
        limiter.process(bus, 2);
        EXPECT_LE(peakOf(bus), 0.95F);
        // Held down, not squashed to nothing.
        EXPECT_GT(peakOf(bus), 0.6F);
    }
}

TEST(SoftLimiter, LeavesAQuietBusUntouchedAndKeepsTheStereoImage) {
    const std::vector<float> quiet{0.1F, -0.2F, 0.55F, -0.59F, 0.0F, 0.3F};
    std::vector<float> bus = quiet;
    SoftLimiter limiter;
    limiter.process(bus, 2);
    EXPECT_EQ(bus, quiet);
    EXPECT_EQ(limiter.gain(), 1.0F);

    std::vector<float> loud{2.0F, 1.0F, -3.0F, -1.5F};
    limiter.process(loud, 2);
    EXPECT_FLOAT_EQ(loud[0] / loud[1], 2.0F);  // one gain for both sides of a frame
    EXPECT_FLOAT_EQ(loud[2] / loud[3], 2.0F);
}

TEST(SoftLimiter, RecoversAfterABurstAndNeverPassesANonNumber) {
    SoftLimiter limiter({.releaseSeconds = 0.1F});
    std::vector<float> burst = loudSum(8, 0.05F);
    limiter.process(burst, 2);
    EXPECT_LT(limiter.gain(), 0.5F);
    std::vector<float> after(2 * Synth::sampleCount(1.0F), 0.2F);
    limiter.process(after, 2);
    EXPECT_EQ(limiter.gain(), 1.0F);
    EXPECT_EQ(after.back(), 0.2F);

    std::vector<float> odd{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.1F, 0.1F};
    limiter.process(odd, 2);
    EXPECT_EQ(odd[0], 0.0F);
    EXPECT_EQ(odd[1], 0.0F);
}

// The curve rises with the input and flattens towards the ceiling: louder stays louder.
TEST(SoftLimiter, ShapesLevelsSmoothlyBelowTheCeiling) {
    const SoftLimiter limiter({.threshold = 0.5F, .ceiling = 0.9F});
    float last = 0.0F;
    for (float level : {0.25F, 0.5F, 0.6F, 0.8F, 1.0F, 2.0F, 8.0F, 1000.0F}) {
        SCOPED_TRACE(level);
        const float out = limiter.shaped(level);
        EXPECT_LE(out, std::min(level, 0.9F));
        EXPECT_GE(out, last);
        if (level < 2.0F) {
            EXPECT_GT(out, last);
        }
        last = out;
    }
    EXPECT_EQ(limiter.shaped(0.25F), 0.25F);
}

}  // namespace
}  // namespace engine

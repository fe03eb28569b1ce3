/*
 * Checks the sample generators and filters against values that can be worked out by hand. Most of
 * the arithmetic rests on a rate of 44100 samples a second and a 441 Hz test pitch, so a sample
 * index maps directly to a time and to a place in the wave's cycle. Generated buffers feed the
 * later stages (envelope, filters, mix, normalize), whose results are then read at chosen indices.
 * Changing the rate or the pitch would invalidate those indices.
 */
#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {
namespace {

using Wave = Synth::Wave;

// 441 Hz at 44100 Hz: exactly 100 samples a cycle.
constexpr float kHundredSampleHz = 441.0F;

// Counts steps from below zero to zero or above, roughly one per cycle. Zero counts as not
// negative, so a wave that starts at 0 gets no crossing for its start: {-1, 0, 1, -1, 1} gives 2.
// Empty and one-sample spans give 0.
std::size_t upwardCrossings(std::span<const float> s) {
    std::size_t n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0F && s[i] >= 0.0F) ++n;
    }
    return n;
}

TEST(SynthLength, IsDurationTimesRate) {
    struct Case {
        float seconds;
        std::size_t samples;
    };
    // The one-sample duration guards against float error rounding a single sample down to none.
    // Zero, negative and NaN durations must all give an empty buffer, in every generator alike.
    for (const Case c : {Case{1.0F, 44100}, Case{0.5F, 22050}, Case{0.25F, 11025}, Case{1.0F / 44100.0F, 1}, Case{0.0F, 0},
                         Case{-1.0F, 0}, Case{NAN, 0}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(Synth::sampleCount(c.seconds), c.samples);
        EXPECT_EQ(Synth::tone(Wave::Sine, 440.0F, c.seconds).size(), c.samples);
        EXPECT_EQ(Synth::sweep(Wave::Saw, 200.0F, 800.0F, c.seconds).size(), c.samples);
        EXPECT_EQ(Synth::noise(c.seconds).size(), c.samples);
        EXPECT_EQ(Synth::silence(c.seconds).size(), c.samples);
    }
}

TEST(SynthOscillator, WaveShapesAtKnownSamples) {
    struct Case {
        Wave wave;
        std::size_t index;
        float value;
    };
    // With 100 samples a cycle the index is the phase in percent, and index 125 repeats index 25
    // to show that the wave wraps. The square is read at 10 and 60, away from its jumps at 0 and
    // 50, where a tiny rounding error could flip the sign.
    const std::vector<Case> cases = {
        {Wave::Sine, 0, 0.0F},      {Wave::Sine, 25, 1.0F},     {Wave::Sine, 75, -1.0F},    {Wave::Sine, 125, 1.0F},
        {Wave::Square, 10, 1.0F},   {Wave::Square, 60, -1.0F},  {Wave::Square, 110, 1.0F},  {Wave::Saw, 0, -1.0F},
        {Wave::Saw, 50, 0.0F},      {Wave::Saw, 75, 0.5F},      {Wave::Triangle, 0, -1.0F}, {Wave::Triangle, 25, 0.0F},
        {Wave::Triangle, 50, 1.0F}, {Wave::Triangle, 75, 0.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.wave) << " at " << c.index);
        const Synth::Samples s = Synth::tone(c.wave, kHundredSampleHz, 0.01F, 0.5F);
        ASSERT_GT(s.size(), c.index);
        EXPECT_NEAR(s[c.index], 0.5F * c.value, 1e-4F);
        EXPECT_LE(Synth::peak(s), 0.5F + 1e-6F);
    }
}

TEST(SynthSweep, GlidesInPitch) {
    const Synth::Samples steady = Synth::sweep(Wave::Sine, kHundredSampleHz, kHundredSampleHz, 0.1F);
    const Synth::Samples tone = Synth::tone(Wave::Sine, kHundredSampleHz, 0.1F);
    ASSERT_EQ(steady.size(), tone.size());
    // 37 shares no factor with the 100-sample cycle, so the spot checks land on every phase
    // instead of repeating a few.
    for (std::size_t i = 0; i < tone.size(); i += 37) EXPECT_NEAR(steady[i], tone[i], 1e-3F);

    const Synth::Samples up = Synth::sweep(Wave::Sine, 200.0F, 800.0F, 1.0F, 0.8F);
    const std::span<const float> all(up);
    const std::size_t tenth = up.size() / 10;
    // About 200 Hz at the start and 800 Hz at the end, four times as many cycles per tenth.
    EXPECT_NEAR(static_cast<double>(upwardCrossings(all.first(tenth))), 21.0, 2.0);
    // Each tenth lasts 0.1 s, so 77 crossings mean about 770 Hz on average: the pitch is still
    // climbing to 800 Hz within the window. The tolerance also covers a cycle cut off at either
    // edge.
    EXPECT_NEAR(static_cast<double>(upwardCrossings(all.last(tenth))), 77.0, 3.0);
    EXPECT_LE(Synth::peak(up), 0.8F + 1e-6F);
}

TEST(SynthNoise, IsBoundedAndRepeatable) {
    const Synth::Samples a = Synth::noise(0.5F, 0.3F, 7);
    EXPECT_EQ(a, Synth::noise(0.5F, 0.3F, 7));
    // The last argument selects the sequence: the same number repeats it exactly and another
    // number gives different noise.
    EXPECT_NE(a, Synth::noise(0.5F, 0.3F, 8));
    EXPECT_LE(Synth::peak(a), 0.3F);
    EXPECT_GT(Synth::peak(a), 0.29F);
    double sum = 0.0;
    for (float s : a) sum += s;
    // The mean must stay near zero, so the noise carries no constant offset.
    EXPECT_NEAR(sum / static_cast<double>(a.size()), 0.0, 0.01);
}

TEST(SynthEnvelope, LevelAtKnownTimes) {
    const Synth::Adsr adsr{0.1F, 0.1F, 0.5F, 0.2F};
    struct Case {
        float t;
        float duration;
        float level;
    };
    // With a duration of 1 s the release covers the last 0.2 s, from 0.8 to 1.0. At 0.15 the decay
    // is half-way from 1.0 to 0.5, hence 0.75. In the last row the attack has reached 0.5 while
    // 0.05 of the 0.2 s release remains, a factor of 0.25, and 0.5 * 0.25 = 0.125.
    const std::vector<Case> cases = {
        {0.0F, 1.0F, 0.0F},
        {0.05F, 1.0F, 0.5F},
        {0.1F, 1.0F, 1.0F},
        {0.15F, 1.0F, 0.75F},
        {0.2F, 1.0F, 0.5F},
        {0.5F, 1.0F, 0.5F},
        {0.8F, 1.0F, 0.5F},
        {0.9F, 1.0F, 0.25F},
        {1.0F, 1.0F, 0.0F},
        {1.5F, 1.0F, 0.0F},
        {-0.1F, 1.0F, 0.0F},
        // Too short for attack and release: a swell that never reaches full level.
        {0.05F, 0.1F, 0.125F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " of " << c.duration);
        EXPECT_NEAR(Synth::envelopeLevel(adsr, c.t, c.duration), c.level, 1e-5F);
    }

    const Synth::Samples shaped = Synth::envelope(Synth::tone(Wave::Square, kHundredSampleHz, 1.0F), adsr);
    EXPECT_NEAR(shaped[2205], 0.5F, 1e-3F);              // mid-attack, square at +1
    EXPECT_NEAR(shaped[22010], 0.5F, 1e-3F);             // sustain
    // Index 39690 is 0.9 s and sits at 90 in its cycle, where the square is at -1, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(shaped[39690]), 0.25F, 1e-3F);  // half-way through the release
    EXPECT_LT(std::abs(shaped.back()), 1e-3F);
}

TEST(SynthLowPass, PassesLowsAndCutsHighs) {
    const auto peakAfter = [](float toneHz, float cutoffHz) {
        const Synth::Samples out = Synth::lowPass(Synth::tone(Wave::Sine, toneHz, 0.2F), cutoffHz);
        return Synth::peak(std::span<const float>(out).last(out.size() / 2));  // past the settling
    };
    EXPECT_GT(peakAfter(50.0F, 5000.0F), 0.95F);
    // At the cutoff itself a first-order filter passes 1/sqrt(2) of the amplitude, about 0.707.
    EXPECT_NEAR(peakAfter(1000.0F, 1000.0F), 0.707F, 0.03F);
    EXPECT_LT(peakAfter(10000.0F, 200.0F), 0.05F);
}

TEST(SynthHighPass, CutsLowsAndPassesHighs) {
    const auto peakAfter = [](float toneHz, float cutoffHz) {
        const Synth::Samples out = Synth::highPass(Synth::tone(Wave::Sine, toneHz, 0.2F), cutoffHz);
        // The first half is skipped here too, so the filter's start-up does not count towards the
        // peak.
        return Synth::peak(std::span<const float>(out).last(out.size() / 2));
    };
    EXPECT_LT(peakAfter(50.0F, 5000.0F), 0.02F);
    EXPECT_NEAR(peakAfter(1000.0F, 1000.0F), 0.707F, 0.05F);
    EXPECT_GT(peakAfter(10000.0F, 200.0F), 0.95F);
}

TEST(SynthMix, AddsLayersAndNormalizes) {
    const Synth::Samples a = Synth::tone(Wave::Square, kHundredSampleHz, 0.1F, 0.8F);
    const Synth::Samples b = Synth::tone(Wave::Square, kHundredSampleHz, 0.1F, 0.6F);
    // The layer b is scaled by 0.5 to 0.3 and starts 0.05 s in, at sample 2205. The result grows
    // to 0.15 s to hold its tail.
    const Synth::Samples both = Synth::mix(a, b, 0.5F, 0.05F);
    ASSERT_EQ(both.size(), Synth::sampleCount(0.15F));
    EXPECT_NEAR(both[10], 0.8F, 1e-6F);                // only the base
    // The sum of 1.1 goes past full scale: mixing does not clamp, and bringing the level down is
    // left to normalize.
    EXPECT_NEAR(both[2205 + 10], 0.8F + 0.3F, 1e-6F);  // both
    EXPECT_NEAR(both.back(), 0.3F, 1e-6F);             // the layer's tail

    const Synth::Samples loud = Synth::normalize(both);
    EXPECT_NEAR(Synth::peak(loud), 0.95F, 1e-6F);
    EXPECT_NEAR(loud[10] / loud[2215], 0.8F / 1.1F, 1e-5F);
    // Silence has a peak of 0, so normalize must leave it alone rather than divide by it.
    EXPECT_EQ(Synth::normalize(Synth::silence(0.01F)), Synth::silence(0.01F));
}

TEST(SynthPcm, ClampsAndScales) {
    const std::vector<float> in = {0.0F, 1.0F, -1.0F, 0.5F, -0.25F, 2.0F, -3.0F, NAN};
    // Scaling is by 32767 on both sides, so -1.0 gives -32767. Values round to the nearest step:
    // -0.25 gives -8191.75, stored as -8192. NaN becomes 0.
    const std::vector<std::int16_t> expected = {0, 32767, -32767, 16384, -8192, 32767, -32767, 0};
    EXPECT_EQ(Synth::toPcm16(in), expected);
}

}  // namespace
}  // namespace engine

/*
 * Builds sound clips as vectors of float samples: generators write a raw waveform, then envelopes,
 * filters and mixing reshape it, and toPcm16 turns the result into 16-bit integers. Lengths in
 * seconds go through sampleCount, so generators and mix offsets round alike. Nothing is shared
 * between calls; filter and noise state lives in locals and starts afresh each time. Intermediate
 * levels are not clamped, so a mix may pass 1 until normalize scales it or toPcm16 clips it.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kRate = Synth::kSampleRate;

// The 1 Hz floor also keeps the ratio in sweep from dividing by zero or going negative.
double hertz(float frequency) { return std::max(static_cast<double>(frequency), 1.0); }

}  // namespace

std::size_t Synth::sampleCount(float seconds) {
    // The negated comparison catches NaN as well as zero and negatives; infinity must go too, as
    // llround has no valid result for it.
    if (!(seconds > 0.0F) || !std::isfinite(seconds)) return 0;
    return static_cast<std::size_t>(std::llround(static_cast<double>(seconds) * kRate));
}

float Synth::oscillator(Wave wave, double phase) {
    // Subtracting the floor wraps negative phases forwards too: -0.25 becomes 0.75.
    const double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
        case Wave::Square: return p < 0.5 ? 1.0F : -1.0F;
        case Wave::Saw: return static_cast<float>(2.0 * p - 1.0);
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
    }
    return 0.0F;
}

Synth::Samples Synth::tone(Wave wave, float frequency, float seconds, float amplitude) {
    Samples out(sampleCount(seconds));
    const double cyclesPerSample = hertz(frequency) / kRate;
    // The phase is computed from the index, not summed, so a long tone does not drift.
    for (std::size_t n = 0; n < out.size(); ++n) {
        out[n] = amplitude * oscillator(wave, static_cast<double>(n) * cyclesPerSample);
    }
    return out;
}

Synth::Samples Synth::sweep(Wave wave, float startFrequency, float endFrequency, float seconds, float amplitude) {
    Samples out(sampleCount(seconds));
    const double f0 = hertz(startFrequency);
    const double ratio = hertz(endFrequency) / f0;
    const double count = static_cast<double>(out.size());
    double phase = 0.0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        out[n] = amplitude * oscillator(wave, phase);
        // The frequency changes at each sample, so the phase has to be summed here. From 200 to
        // 800 Hz the ratio is 4, and halfway the frequency is 200 × 4^0.5 = 400 Hz.
        phase += f0 * std::pow(ratio, static_cast<double>(n) / count) / kRate;
    }
    return out;
}

Synth::Samples Synth::noise(float seconds, float amplitude, std::uint32_t seed) {
    Samples out(sampleCount(seconds));
    std::uint32_t x = seed != 0 ? seed : 1U;  // xorshift32 never leaves 0
    for (float& s : out) {
        x ^= x << 13U;
        x ^= x >> 17U;
        x ^= x << 5U;
        // The top 24 bits divided by their maximum give 0 to 1 with both ends included, which the
        // next line stretches to -1 to 1.
        const double unit = static_cast<double>(x >> 8U) / static_cast<double>(0xFFFFFFU);
        s = amplitude * static_cast<float>(unit * 2.0 - 1.0);
    }
    return out;
}

Synth::Samples Synth::silence(float seconds) { return Samples(sampleCount(seconds), 0.0F); }

float Synth::envelopeLevel(const Adsr& adsr, float t, float duration) {
    if (!(t >= 0.0F) || !(t < duration)) return 0.0F;
    const float attack = std::max(adsr.attack, 0.0F);
    const float decay = std::max(adsr.decay, 0.0F);
    const float sustain = std::clamp(adsr.sustain, 0.0F, 1.0F);
    const float release = std::max(adsr.release, 0.0F);
    float level = sustain;
    if (t < attack) {
        level = t / attack;
    } else if (t < attack + decay) {
        // A zero decay never reaches this division, because the branch is then empty; a zero
        // attack skips the one above likewise.
        level = 1.0F - (1.0F - sustain) * (t - attack) / decay;
    }
    // The release ramp multiplies rather than takes over, so a note too short for its attack and
    // release still sounds, as a swell.
    if (release > 0.0F) level *= std::min(1.0F, (duration - t) / release);
    return level;
}

Synth::Samples Synth::envelope(Samples samples, const Adsr& adsr) {
    const float duration = static_cast<float>(static_cast<double>(samples.size()) / kRate);
    for (std::size_t n = 0; n < samples.size(); ++n) {
        samples[n] *= envelopeLevel(adsr, static_cast<float>(static_cast<double>(n) / kRate), duration);
    }
    return samples;
}

Synth::Samples Synth::lowPass(Samples samples, float cutoff) {
    // The share of the gap to the input closed per sample: about 0.13 at 1000 Hz. A cutoff of 0
    // gives 0, hence silence, and a very high one nears 1, passing the input almost unchanged.
    const double alpha = 1.0 - std::exp(-2.0 * std::numbers::pi * std::max(static_cast<double>(cutoff), 0.0) / kRate);
    double y = 0.0;
    for (float& s : samples) {
        y += alpha * (static_cast<double>(s) - y);
        s = static_cast<float>(y);
    }
    return samples;
}

Synth::Samples Synth::highPass(Samples samples, float cutoff) {
    // lowPass works on its own copy, so `samples` still holds the unfiltered input to subtract
    // from.
    const Samples low = lowPass(samples, cutoff);
    for (std::size_t n = 0; n < samples.size(); ++n) samples[n] -= low[n];
    return samples;
}

Synth::Samples Synth::mix(Samples base, std::span<const float> layer, float gain, float startSeconds) {
    const std::size_t start = sampleCount(startSeconds);
    // Only ever grows the base. One second of base with a half-second layer at 0.8 s needs 35280 +
    // 22050 = 57330 samples.
    if (base.size() < start + layer.size()) base.resize(start + layer.size(), 0.0F);
    for (std::size_t n = 0; n < layer.size(); ++n) base[start + n] += gain * layer[n];
    return base;
}

float Synth::peak(std::span<const float> samples) {
    float p = 0.0F;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

Synth::Samples Synth::normalize(Samples samples, float targetPeak) {
    const float p = peak(samples);
    // An empty or silent clip has peak 0 and would divide by zero.
    if (p > 0.0F) {
        const float scale = targetPeak / p;
        for (float& s : samples) s *= scale;
    }
    return samples;
}

std::vector<std::int16_t> Synth::toPcm16(std::span<const float> samples) {
    std::vector<std::int16_t> out(samples.size());
    for (std::size_t n = 0; n < samples.size(); ++n) {
        // NaN is tested apart because clamp would let it through to lround. Scaling by 32767 keeps
        // both signs symmetric, so -32768 is never produced.
        const float s = std::isnan(samples[n]) ? 0.0F : std::clamp(samples[n], -1.0F, 1.0F);
        out[n] = static_cast<std::int16_t>(std::lround(s * 32767.0F));
    }
    return out;
}

}  // namespace engine

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// Pure building blocks for sound clips made in memory: mono float samples at kSampleRate, nominally
// in [-1, 1]. Every function returns a new vector, so a clip reads as one expression:
//
//   auto blip = Synth::normalize(Synth::envelope(Synth::tone(Synth::Wave::Square, 880.0F, 0.1F),
//                                                {0.005F, 0.05F, 0.4F, 0.04F}));
//
// Lengths are seconds × rate rounded to the nearest sample. Frequencies are in hertz; those below
// 1 Hz count as 1 Hz.
class Synth {
public:
    using Samples = std::vector<float>;
    static constexpr int kSampleRate = 44100;

    enum class Wave : std::uint8_t { Sine, Square, Saw, Triangle };

    // Times in seconds; `sustain` is a level in [0, 1]. The release ends with the sound, so it
    // shapes the last `release` seconds whatever the length; a sound shorter than attack plus
    // release never reaches full level.
    struct Adsr {
        float attack = 0.01F;
        float decay = 0.05F;
        float sustain = 0.7F;
        float release = 0.1F;
    };

    Synth() = delete;

    // 0 for a duration that is not positive.
    static std::size_t sampleCount(float seconds);

    // One cycle per unit of `phase`, starting at phase 0: the sine at 0 rising, the square at +1
    // for the first half, the saw rising from -1, the triangle rising from -1 to +1 at half phase.
    static float oscillator(Wave wave, double phase);
    static Samples tone(Wave wave, float frequency, float seconds, float amplitude = 1.0F);
    // Glides exponentially (evenly in pitch) from `startFrequency` to `endFrequency`.
    static Samples sweep(Wave wave, float startFrequency, float endFrequency, float seconds, float amplitude = 1.0F);
    // Uniform white noise in [-amplitude, amplitude]; the same seed gives the same samples.
    static Samples noise(float seconds, float amplitude = 1.0F, std::uint32_t seed = 1);
    static Samples silence(float seconds);

    // Level of the envelope at time `t` of a sound lasting `duration`: 0 outside [0, duration).
    static float envelopeLevel(const Adsr& adsr, float t, float duration);
    static Samples envelope(Samples samples, const Adsr& adsr);
    // One-pole low-pass filter: about -3 dB at `cutoff`, falling 6 dB per octave above it.
    static Samples lowPass(Samples samples, float cutoff);
    // The input less its low-pass at `cutoff`: about -3 dB there, falling 6 dB per octave below.
    static Samples highPass(Samples samples, float cutoff);
    // Adds `layer` × `gain` starting `startSeconds` in; the result is as long as whichever ends later.
    static Samples mix(Samples base, std::span<const float> layer, float gain = 1.0F, float startSeconds = 0.0F);
    static float peak(std::span<const float> samples);
    // Scales so the peak is `targetPeak`; silence stays silent.
    static Samples normalize(Samples samples, float targetPeak = 0.95F);
    // Clamps to [-1, 1] and scales to ±32767; anything not a number becomes 0.
    static std::vector<std::int16_t> toPcm16(std::span<const float> samples);
};

}  // namespace engine

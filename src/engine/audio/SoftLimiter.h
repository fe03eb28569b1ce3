#pragma once

#include <span>

namespace engine {

// Keeps the master bus under full scale without the harshness of clipping. Below `threshold` the
// sound passes untouched; above it the level bends smoothly towards `ceiling`, which no output
// sample passes. The gain falls at once on a peak (so nothing gets through before it acts) and
// recovers over `releaseSeconds` (so it does not follow the waveform and distort it), one gain for
// all the channels of a frame so the stereo image stays put. Allocates nothing and takes no lock:
// it runs in the audio callback.
class SoftLimiter {
public:
    struct Settings {
        float threshold = 0.6F;
        float ceiling = 0.95F;
        float releaseSeconds = 0.25F;
        int sampleRate = 44100;
    };

    SoftLimiter();
    explicit SoftLimiter(Settings settings);

    // Interleaved frames of `channels` samples, in place. A sample that is not a number becomes 0.
    void process(std::span<float> interleaved, int channels);
    // The gain applied to the last frame: 1 while nothing is held down.
    float gain() const { return gain_; }
    // Output level for a frame whose peak is `level`: the curve the gain follows.
    float shaped(float level) const;

private:
    Settings settings_;
    float release_ = 0.0F;
    float envelope_ = 0.0F;
    float gain_ = 1.0F;
};

}  // namespace engine

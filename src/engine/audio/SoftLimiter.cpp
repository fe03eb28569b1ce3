#include "engine/audio/SoftLimiter.h"

#include <algorithm>
#include <cmath>

namespace engine {

SoftLimiter::SoftLimiter() : SoftLimiter(Settings{}) {}

SoftLimiter::SoftLimiter(Settings settings) : settings_(settings) {
    settings_.ceiling = std::clamp(settings_.ceiling, 0.01F, 1.0F);
    settings_.threshold = std::clamp(settings_.threshold, 0.0F, settings_.ceiling * 0.99F);
    const float releaseSamples = std::max(settings_.releaseSeconds, 0.0F) * static_cast<float>(std::max(settings_.sampleRate, 1));
    release_ = releaseSamples > 1.0F ? std::exp(-1.0F / releaseSamples) : 0.0F;
}

float SoftLimiter::shaped(float level) const {
    const float knee = settings_.threshold;
    if (level <= knee) return level;
    // tanh stays below 1, so the output stays below the ceiling however loud the input.
    const float room = settings_.ceiling - knee;
    return knee + room * std::tanh((level - knee) / room);
}

void SoftLimiter::process(std::span<float> interleaved, int channels) {
    if (channels <= 0) return;
    const auto width = static_cast<std::size_t>(channels);
    for (std::size_t frame = 0; frame + width <= interleaved.size(); frame += width) {
        float peak = 0.0F;
        for (std::size_t c = 0; c < width; ++c) {
            float& s = interleaved[frame + c];
            if (!std::isfinite(s)) s = 0.0F;
            peak = std::max(peak, std::abs(s));
        }
        envelope_ = std::max(peak, envelope_ * release_);
        // The envelope is never below this frame's peak, so peak × gain ≤ shaped(envelope); the
        // clamp only catches the rounding of that division.
        gain_ = envelope_ > settings_.threshold ? shaped(envelope_) / envelope_ : 1.0F;
        if (gain_ == 1.0F) continue;
        const float ceiling = settings_.ceiling;
        for (std::size_t c = 0; c < width; ++c) {
            float& s = interleaved[frame + c];
            s = std::clamp(s * gain_, -ceiling, ceiling);
        }
    }
}

}  // namespace engine

#include "engine/audio/SoundDevice.h"

#include "engine/audio/Synth.h"

#include <vector>

namespace engine {

bool SoundDevice::loadClip(std::string_view name, std::span<const float> samples) {
    const std::vector<std::int16_t> pcm = Synth::toPcm16(samples);
    return loadClip(name, std::span<const std::int16_t>(pcm));
}

}  // namespace engine

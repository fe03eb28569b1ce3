/*
 * Keeps clip makers by name until a clip is first needed, then runs the maker and passes its
 * samples through the same loadClip path as ready-made ones, converted to 16-bit PCM.
 */
#include "engine/audio/SoundDevice.h"

#include "engine/audio/Synth.h"

#include <utility>
#include <vector>

namespace engine {

bool SoundDevice::loadClip(std::string_view name, std::span<const float> samples) {
    const std::vector<std::int16_t> pcm = Synth::toPcm16(samples);
    return loadClip(name, std::span<const std::int16_t>(pcm));
}

void SoundDevice::defineClip(std::string_view name, ClipMaker make) {
    defined_.insert_or_assign(std::string(name), std::move(make));
}

void SoundDevice::makeDefined(std::string_view name) {
    const auto it = defined_.find(name);
    if (it == defined_.end()) return;
    const ClipMaker make = std::move(it->second);
    const std::string key = it->first;
    // The maker and key are moved or copied out first, since erasing destroys both. With the entry
    // gone before the maker runs, one definition is made at most once, even if making it throws.
    defined_.erase(it);
    const std::vector<float> samples = make();
    loadClip(key, std::span<const float>(samples));
}

void SoundDevice::forgetDefined(std::string_view name) {
    const auto it = defined_.find(name);
    if (it != defined_.end()) defined_.erase(it);
}

}  // namespace engine

/*
 * Stands in for a sound card by keeping only state: stored clips, the current music and bed names,
 * clamped volumes and a pause flag. Most calls change that state and then append a request to a
 * bounded log. The play calls first pass the name to makeDefined, then accept it only if hasClip
 * finds it. A rejected one is still logged, and leaves whatever was playing in place.
 */
#include "engine/audio/NullSoundDevice.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// The comparison is false for NaN, so NaN becomes 0 just as a negative does; 1.5 becomes 1.
float clampVolume(float volume) { return volume >= 0.0F ? std::min(volume, 1.0F) : 0.0F; }

SoundRequest request(SoundRequest::Kind kind, std::string_view clip = {}, float volume = 0.0F) {
    SoundRequest r;
    r.kind = kind;
    r.clip = clip;
    r.volume = volume;
    return r;
}

}  // namespace

NullSoundDevice::NullSoundDevice(std::size_t recordLimit) : recordLimit_(recordLimit) {}

void NullSoundDevice::record(SoundRequest entry) {
    // Without this return, a limit of 0 would match the empty deque's size below and pop from
    // nothing.
    if (recordLimit_ == 0) return;
    // Drops the oldest entry first: with a limit of 2, a third request pushes out the first.
    if (requests_.size() == recordLimit_) requests_.pop_front();
    requests_.push_back(std::move(entry));
}

bool NullSoundDevice::loadClip(std::string_view name, std::span<const std::int16_t> samples) {
    forgetDefined(name);
    SoundRequest r = request(SoundRequest::Kind::LoadClip, name);
    r.samples = samples.size();
    r.accepted = !samples.empty();
    if (r.accepted) {
        // Replacing a clip ends its playback, as on the SDL device, where freeing the old chunk
        // halts its channels.
        if (musicClip_ == name) musicClip_.clear();
        if (bedClip_ == name) bedClip_.clear();
        clips_.insert_or_assign(std::string(name), std::vector<std::int16_t>(samples.begin(), samples.end()));
    }
    const bool accepted = r.accepted;
    record(std::move(r));
    return accepted;
}

bool NullSoundDevice::hasClip(std::string_view name) const { return clips_.find(name) != clips_.end() || isDefined(name); }

std::span<const std::int16_t> NullSoundDevice::clipSamples(std::string_view name) const {
    const auto it = clips_.find(name);
    if (it == clips_.end()) return {};
    // The span views the stored vector, so loading the same name again invalidates it.
    return it->second;
}

bool NullSoundDevice::playMusic(std::string_view clip, bool loop) {
    makeDefined(clip);
    SoundRequest r = request(SoundRequest::Kind::PlayMusic, clip);
    r.loop = loop;
    r.accepted = hasClip(clip);
    if (r.accepted) {
        musicClip_ = clip;
        musicLoop_ = loop;
    }
    const bool accepted = r.accepted;
    record(std::move(r));
    return accepted;
}

void NullSoundDevice::stopMusic() {
    musicClip_.clear();
    musicLoop_ = false;
    record(request(SoundRequest::Kind::StopMusic));
}

void NullSoundDevice::setMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    record(request(SoundRequest::Kind::SetMusicVolume, {}, musicVolume_));
}

bool NullSoundDevice::playBed(std::string_view clip) {
    makeDefined(clip);
    SoundRequest r = request(SoundRequest::Kind::PlayBed, clip);
    r.loop = true;
    r.accepted = hasClip(clip);
    if (r.accepted) bedClip_ = clip;
    const bool accepted = r.accepted;
    record(std::move(r));
    return accepted;
}

void NullSoundDevice::stopBed() {
    bedClip_.clear();
    record(request(SoundRequest::Kind::StopBed));
}

void NullSoundDevice::setBedVolume(float volume) { bedVolume_ = clampVolume(volume); }

int NullSoundDevice::playEffect(std::string_view clip, float volume) {
    makeDefined(clip);
    SoundRequest r = request(SoundRequest::Kind::PlayEffect, clip, clampVolume(volume));
    r.accepted = hasClip(clip);
    if (r.accepted) {
        // Cycles through 1 to kEffectChannels: 0 gives 1, and kEffectChannels wraps back to 1.
        // Rejected clips use up no channel and return -1.
        lastChannel_ = lastChannel_ % kEffectChannels + 1;
        r.channel = lastChannel_;
    }
    const int channel = r.channel;
    record(std::move(r));
    return channel;
}

void NullSoundDevice::pause() {
    paused_ = true;
    record(request(SoundRequest::Kind::Pause));
}

void NullSoundDevice::resume() {
    paused_ = false;
    record(request(SoundRequest::Kind::Resume));
}

void NullSoundDevice::setMasterVolume(float volume) {
    masterVolume_ = clampVolume(volume);
    record(request(SoundRequest::Kind::SetMasterVolume, {}, masterVolume_));
}

}  // namespace engine

#pragma once

#include "engine/audio/SoundDevice.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One call made to a NullSoundDevice, with the values it was given after clamping and what it
// answered.
struct SoundRequest {
    enum class Kind : std::uint8_t {
        LoadClip,
        PlayMusic,
        StopMusic,
        SetMusicVolume,
        PlayEffect,
        Pause,
        Resume,
        SetMasterVolume,
        PlayBed,
        StopBed,
    };

    Kind kind = Kind::PlayEffect;
    std::string clip;         // LoadClip, PlayMusic, PlayEffect, PlayBed
    float volume = 0.0F;      // PlayEffect and the volume setters
    bool loop = false;        // PlayMusic
    std::size_t samples = 0;  // LoadClip
    bool accepted = true;     // false for an unknown or empty clip, or no free channel
    int channel = -1;         // PlayEffect
};

// Plays nothing and keeps the state a real device would have, recording every request: the
// headless game and tests use it. Having no clock, it never ends a clip by itself: music started
// once stays "playing" until stopped or replaced, and effect channels are handed out in turn.
class NullSoundDevice final : public SoundDevice {
public:
    // Keeps the latest `recordLimit` requests, so a long headless run does not grow without bound.
    explicit NullSoundDevice(std::size_t recordLimit = 4096);

    using SoundDevice::loadClip;
    bool loadClip(std::string_view name, std::span<const std::int16_t> samples) override;
    bool hasClip(std::string_view name) const override;
    bool playMusic(std::string_view clip, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }
    // The bed's volume is followed every tick while it ducks, so its changes are not recorded.
    bool playBed(std::string_view clip) override;
    void stopBed() override;
    void setBedVolume(float volume) override;
    float bedVolume() const override { return bedVolume_; }
    int playEffect(std::string_view clip, float volume) override;
    void pause() override;
    void resume() override;
    bool paused() const override { return paused_; }
    void setMasterVolume(float volume) override;
    float masterVolume() const override { return masterVolume_; }

    const std::deque<SoundRequest>& requests() const { return requests_; }
    void clearRequests() { requests_.clear(); }
    // The stored samples of a clip; empty when there is none.
    std::span<const std::int16_t> clipSamples(std::string_view name) const;
    // Empty when nothing plays.
    const std::string& musicClip() const { return musicClip_; }
    bool musicLooping() const { return musicLoop_; }
    const std::string& bedClip() const { return bedClip_; }

private:
    void record(SoundRequest request);

    std::map<std::string, std::vector<std::int16_t>, std::less<>> clips_;
    std::deque<SoundRequest> requests_;
    std::size_t recordLimit_;
    std::string musicClip_;
    bool musicLoop_ = false;
    float musicVolume_ = 1.0F;
    std::string bedClip_;
    float bedVolume_ = 1.0F;
    float masterVolume_ = 1.0F;
    bool paused_ = false;
    int lastChannel_ = 0;
};

}  // namespace engine

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the game's sounds go: one music channel that plays a clip at a time, looping or once, and
// effects that overlap, and a bed: a second music channel that loops a background tune under both. Clips are mono samples at
// kSampleRate made in memory, stored under a name that playing refers to; the names are case-sensitive. Volumes are in [0, 1]
// (others are clamped) and every channel is further scaled by the master volume. Pausing silences everything, including what
// starts while paused, until resumed.
class SoundDevice {
public:
    static constexpr int kSampleRate = 44100;
    // Effects play on channels 1..kEffectChannels; the music channel is apart from them.
    static constexpr int kEffectChannels = 32;

    virtual ~SoundDevice() = default;

    // Stores (or replaces) a clip; false for an empty clip or one that could not be stored.
    // Replacing a clip stops the channels playing it.
    virtual bool loadClip(std::string_view name, std::span<const std::int16_t> samples) = 0;
    // Floats are clamped to [-1, 1].
    bool loadClip(std::string_view name, std::span<const float> samples);
    // True for a defined clip not made yet, too.
    virtual bool hasClip(std::string_view name) const = 0;

    using ClipMaker = std::function<std::vector<float>()>;
    // A clip made the first time it is played, then stored as loadClip would: making every clip up
    // front holds back the window's first frame by tens of milliseconds, and most clips wait
    // minutes to be heard. Loading a clip of the same name first drops the definition.
    void defineClip(std::string_view name, ClipMaker make);

    // Replaces whatever the music channel plays; false (and the channel unchanged) for an unknown clip.
    virtual bool playMusic(std::string_view clip, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;

    // The bed loops `clip` until stopped or replaced; false (and the bed unchanged) for an unknown
    // clip. Its volume is apart from the music channel's, so the game can duck it under effects.
    virtual bool playBed(std::string_view clip) = 0;
    virtual void stopBed() = 0;
    virtual void setBedVolume(float volume) = 0;
    virtual float bedVolume() const = 0;

    // Starts a one-shot over whatever plays; returns its channel, or -1 for an unknown clip or when
    // every effect channel is busy.
    virtual int playEffect(std::string_view clip, float volume) = 0;

    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool paused() const = 0;

    virtual void setMasterVolume(float volume) = 0;
    virtual float masterVolume() const = 0;

protected:
    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = default;
    SoundDevice& operator=(const SoundDevice&) = default;

    // Devices call these: makeDefined before playing a clip, forgetDefined when one is loaded.
    void makeDefined(std::string_view name);
    void forgetDefined(std::string_view name);
    bool isDefined(std::string_view name) const { return defined_.find(name) != defined_.end(); }

private:
    std::map<std::string, ClipMaker, std::less<>> defined_;
};

}  // namespace engine

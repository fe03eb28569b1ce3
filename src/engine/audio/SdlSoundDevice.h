#pragma once

#include "engine/audio/NullSoundDevice.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/audio/SoundDevice.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

struct Mix_Chunk;

namespace engine {

struct MixerLibrary;

// The sound card through SDL2_mixer. When opening fails (no audio device, as on build machines,
// or another SdlSoundDevice already open, since the mixer is one per process) a warning is logged
// and every call goes to a NullSoundDevice instead, so the game runs the same, silently. Main
// thread only; the mixer's own thread does the playing.
//
// The mixer sums in floating point, where SDL keeps a sum past full scale rather than clipping it
// (SDL 2.26, Debian 12's), and the sum goes through a SoftLimiter before it reaches the card:
// however many loud clips overlap, nothing clips. The gains of `Levels` leave the limiter for the
// rare pile-up.
class SdlSoundDevice final : public SoundDevice {
public:
    // Each category's share of full scale, under the requested and master volumes. The music loops
    // (the bed's too) and sustains under everything, so it sits well below the effects, which are short.
    struct Levels {
        float music = 0.4F;
        float effects = 0.8F;
    };

    // Opening may take long: without a sound card, SDL tries its drivers in turn for about a
    // tenth of a second before it gives up. A deferred device plays silently until startOpening()
    // has opened the card beside the first frames, then takes over what was loaded and set.
    enum class Opening : std::uint8_t { Now, Deferred };

    explicit SdlSoundDevice(Opening opening = Opening::Now);
    SdlSoundDevice(Opening opening, Levels levels);
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    // Once, on a deferred device: opens the card on a thread of its own. SDL counts the users of
    // its subsystems without locks, and audio shares the events subsystem with video: call it
    // after SDL video has started, and finishOpening() before video stops.
    void startOpening();
    // Takes over from the silent stand-in once the opening has ended: the clips loaded, the music
    // playing and the volumes move to the card (effects already over are not played again). Every
    // call does this first; a frame loop calls it so that music starts without waiting for a sound.
    void poll();
    // Waits for an opening under way to end, then does what poll() does.
    void finishOpening();

    bool isOpen() const { return open_; }

    using SoundDevice::loadClip;
    bool loadClip(std::string_view name, std::span<const std::int16_t> samples) override;
    bool hasClip(std::string_view name) const override;
    bool playMusic(std::string_view clip, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override;
    bool playBed(std::string_view clip) override;
    void stopBed() override;
    void setBedVolume(float volume) override;
    float bedVolume() const override;
    int playEffect(std::string_view clip, float volume) override;
    void pause() override;
    void resume() override;
    bool paused() const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

private:
    struct ChunkDeleter {
        const MixerLibrary* mix;
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    enum class State : std::uint8_t { Closed, Waiting, Opening, Open };

    // What the mixer's thread alone touches once the device is open.
    struct MasterBus {
        SoftLimiter limiter;
        int channels = 2;
    };

    static void limitMaster(void* bus, std::uint8_t* stream, int bytes);

    // SDL's audio and the mixer; null with the reason when there is no usable device.
    static const MixerLibrary* openMixer(std::string& error);
    // After a successful openMixer, on the main thread.
    void setUpChannels();
    // Moves what the stand-in holds to the card, after a deferred opening succeeded.
    void takeOverFromFallback();
    Mix_Chunk* find(std::string_view name) const;
    // Starts `chunk` on `channel`; while paused it starts silent and paused, so nothing is heard.
    bool start(int channel, Mix_Chunk& chunk, int loops, float volume);
    void applyVolume(int channel) const;

    Levels levels_;
    MasterBus bus_;
    State state_ = State::Closed;
    bool open_ = false;
    // Set while open.
    const MixerLibrary* mix_ = nullptr;
    NullSoundDevice fallback_;  // stands in while the device is closed
    // Clips the stand-in took while a deferred opening was still to come, to load on the card.
    std::vector<std::string> heldClips_;
    std::thread opener_;
    std::atomic<bool> openerDone_{false};
    // Written by the opener before openerDone_; read after joining it.
    const MixerLibrary* openerMixer_ = nullptr;
    std::string openerError_;
    std::map<std::string, Chunk, std::less<>> clips_;
    // Requested volume per mixer channel (0 is music, the last the bed), before the master volume scales it.
    std::array<float, 2 + kEffectChannels> channelVolume_{};
    float masterVolume_ = 1.0F;
    bool paused_ = false;
};

}  // namespace engine

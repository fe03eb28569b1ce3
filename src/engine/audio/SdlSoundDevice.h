#pragma once

#include "engine/audio/NullSoundDevice.h"
#include "engine/audio/SoftLimiter.h"
#include "engine/audio/SoundDevice.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct Mix_Chunk;

namespace engine {

// The sound card through SDL2_mixer. Opening happens in the constructor; when it fails (no audio
// device, as on build machines, or another SdlSoundDevice already open, since the mixer is one
// per process) a warning is logged and every call goes to a NullSoundDevice instead, so the game
// runs the same, silently. Main thread only; the mixer's own thread does the playing.
//
// The mixer sums in floating point, where SDL keeps a sum past full scale rather than clipping it
// (SDL 2.26, Debian 12's), and the sum goes through a SoftLimiter before it reaches the card:
// however many loud clips overlap, nothing clips. The gains of `Levels` leave the limiter for the
// rare pile-up.
class SdlSoundDevice final : public SoundDevice {
public:
    // Each category's share of full scale, under the requested and master volumes. The music loops
    // and sustains under everything, so it sits well below the effects, which are short.
    struct Levels {
        float music = 0.4F;
        float effects = 0.8F;
    };

    SdlSoundDevice();
    explicit SdlSoundDevice(Levels levels);
    ~SdlSoundDevice() override;
    SdlSoundDevice(const SdlSoundDevice&) = delete;
    SdlSoundDevice& operator=(const SdlSoundDevice&) = delete;

    bool isOpen() const { return open_; }

    using SoundDevice::loadClip;
    bool loadClip(std::string_view name, std::span<const std::int16_t> samples) override;
    bool hasClip(std::string_view name) const override;
    bool playMusic(std::string_view clip, bool loop) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override;
    int playEffect(std::string_view clip, float volume) override;
    void pause() override;
    void resume() override;
    bool paused() const override;
    void setMasterVolume(float volume) override;
    float masterVolume() const override;

private:
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    using Chunk = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

    static void limitMaster(void* bus, std::uint8_t* stream, int bytes);
    Mix_Chunk* find(std::string_view name) const;
    // Starts `chunk` on `channel`; while paused it starts silent and paused, so nothing is heard.
    bool start(int channel, Mix_Chunk& chunk, int loops, float volume);
    void applyVolume(int channel) const;

    // What the mixer's thread alone touches once the device is open.
    struct MasterBus {
        SoftLimiter limiter;
        int channels = 2;
    };

    Levels levels_;
    MasterBus bus_;
    bool open_ = false;
    NullSoundDevice fallback_;  // stands in while the device is closed
    std::map<std::string, Chunk, std::less<>> clips_;
    // Requested volume per mixer channel (0 is music), before the master volume scales it.
    std::array<float, 1 + kEffectChannels> channelVolume_{};
    float masterVolume_ = 1.0F;
    bool paused_ = false;
};

}  // namespace engine

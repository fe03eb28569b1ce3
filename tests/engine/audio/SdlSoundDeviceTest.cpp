#include "engine/audio/SdlSoundDevice.h"

#include "engine/audio/Synth.h"
#include "engine/platform/Log.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Collects the warnings logged while it lives.
class LoggedWarnings {
public:
    LoggedWarnings()
        : sink_(Log::addSink([this](LogLevel level, std::string_view line) {
              if (level == LogLevel::Warning) lines.emplace_back(line);
          })) {}
    ~LoggedWarnings() { Log::removeSink(sink_); }
    // The sink holds this object's address: a copy would collect nothing and would remove the same
    // sink a second time.
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    // Declared before sink_, so the vector exists by the time the sink that appends to it is
    // registered.
    std::vector<std::string> lines;

private:
    int sink_;
};

Synth::Samples blip() { return Synth::normalize(Synth::envelope(Synth::tone(Synth::Wave::Square, 880.0F, 0.2F), {})); }

// SDL's dummy driver consumes audio without a sound card, so the real mixer path runs anywhere.
class SdlSoundDeviceDummy : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("SDL_AUDIODRIVER", "dummy", 1); }
    void TearDown() override { ::unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlSoundDeviceDummy, PlaysGeneratedClips) {
    SdlSoundDevice device;
    ASSERT_TRUE(device.isOpen());
    EXPECT_TRUE(device.loadClip("SlapSound1", blip()));
    EXPECT_TRUE(device.loadClip("Running", Synth::toPcm16(Synth::tone(Synth::Wave::Saw, 110.0F, 1.0F, 0.3F))));
    EXPECT_FALSE(device.loadClip("Empty", std::vector<float>{}));
    EXPECT_TRUE(device.hasClip("SlapSound1"));
    EXPECT_FALSE(device.hasClip("Empty"));

    EXPECT_TRUE(device.playMusic("Running", true));
    EXPECT_FALSE(device.playMusic("Missing", true));
    const int first = device.playEffect("SlapSound1", 0.7F);
    const int second = device.playEffect("SlapSound1", 1.0F);
    // Channel 0 belongs to the music, so effects are numbered from 1 up to kEffectChannels.
    EXPECT_GE(first, 1);
    EXPECT_LE(first, SoundDevice::kEffectChannels);
    EXPECT_GE(second, 1);
    EXPECT_NE(first, second);  // overlapping, not replacing
    EXPECT_EQ(device.playEffect("Missing", 1.0F), -1);

    device.setMusicVolume(2.0F);
    EXPECT_EQ(device.musicVolume(), 1.0F);
    device.setMasterVolume(0.5F);
    EXPECT_EQ(device.masterVolume(), 0.5F);

    device.pause();
    EXPECT_TRUE(device.paused());
    EXPECT_GE(device.playEffect("SlapSound1", 1.0F), 1);  // starts held
    EXPECT_TRUE(device.playMusic("Running", false));
    device.resume();
    EXPECT_FALSE(device.paused());
    device.stopMusic();
    EXPECT_TRUE(device.loadClip("SlapSound1", blip()));  // replacing a clip that may be playing
}

// The bed loops beside the music and the effects: all three play at once, and every effect
// channel is still there for effects.
TEST_F(SdlSoundDeviceDummy, PlaysABedBesideTheMusicAndEveryEffectChannel) {
    SdlSoundDevice device;
    ASSERT_TRUE(device.isOpen());
    ASSERT_TRUE(device.loadClip("SlapSound1", blip()));
    EXPECT_TRUE(device.playBed("SlapSound1"));
    EXPECT_FALSE(device.playBed("Missing"));
    EXPECT_TRUE(device.playMusic("SlapSound1", true));
    for (int i = 0; i < SoundDevice::kEffectChannels; ++i) {
        const int channel = device.playEffect("SlapSound1", 1.0F);
        EXPECT_GE(channel, 1);
        EXPECT_LE(channel, SoundDevice::kEffectChannels);
    }
    device.setBedVolume(-1.0F);
    EXPECT_EQ(device.bedVolume(), 0.0F);
    device.setBedVolume(0.3F);
    EXPECT_FLOAT_EQ(device.bedVolume(), 0.3F);
    device.stopBed();
}

TEST_F(SdlSoundDeviceDummy, MakesADefinedClipWhenFirstPlayed) {
    SdlSoundDevice device;
    ASSERT_TRUE(device.isOpen());
    int made = 0;
    // Defining stores just the maker: the name is known at once, the first play runs the maker and
    // the second reuses its clip, so made goes from 0 to 1 and stays there.
    device.defineClip("SlapSound1", [&made] {
        ++made;
        return blip();
    });
    EXPECT_TRUE(device.hasClip("SlapSound1"));
    EXPECT_EQ(made, 0);
    EXPECT_GE(device.playEffect("SlapSound1", 1.0F), 1);
    EXPECT_GE(device.playEffect("SlapSound1", 1.0F), 1);
    EXPECT_EQ(made, 1);
}

TEST_F(SdlSoundDeviceDummy, ASecondDeviceStaysSilent) {
    SdlSoundDevice first;
    ASSERT_TRUE(first.isOpen());
    // Starts listening after the first device has opened, so the one warning counted comes from
    // the second.
    LoggedWarnings warnings;
    SdlSoundDevice second;
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(warnings.lines.size(), 1U);
    // A device without the mixer still keeps clips and answers with channel 1, so callers need no
    // special case for it.
    EXPECT_TRUE(second.loadClip("CoinUP", blip()));
    EXPECT_EQ(second.playEffect("CoinUP", 0.5F), 1);
}

// SDL's disk driver writes what reaches the card to a file; with a delay of 1 ms a buffer it runs
// about twenty times faster than real time, so a second of sound is recorded in a blink.
class SdlSoundDeviceDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
        ::setenv("SDL_DISKAUDIODELAY", "1", 1);
    }
    void TearDown() override {
        for (const char* name : {"SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE", "SDL_DISKAUDIODELAY"}) ::unsetenv(name);
    }

    // The interleaved float samples the card got in the `seconds` after `play` started its sounds.
    std::vector<float> record(SdlSoundDevice::Levels levels, const std::function<void(SdlSoundDevice&)>& play, float seconds) {
        constexpr std::uintmax_t kFrame = 2 * sizeof(float);
        // Cut to whole frames before scaling to bytes: at 44100 Hz, 0.5 s is 22050 frames of 8
        // bytes, 176400 bytes.
        const std::uintmax_t bytes = static_cast<std::uintmax_t>(seconds * SoundDevice::kSampleRate) * kFrame;
        std::uintmax_t from = 0;
        {
            // The inner block destroys the device before the file is read, so the recording no
            // longer grows by then.
            SdlSoundDevice device(SdlSoundDevice::Opening::Now, levels);
            EXPECT_TRUE(device.isOpen());
            // ASSERT_TRUE needs a function that returns void, so a failed opening leaves by hand
            // with no samples.
            if (!device.isOpen()) return {};
            play(device);
            std::error_code ec;
            // Skips what was written before the sounds began, rounded down to a whole frame so
            // that reading starts on a left sample: 1027 bytes become 1024.
            from = std::filesystem::file_size(file_, ec) / kFrame * kFrame;
            // Bounded: a driver that stalls fails the size check below rather than hanging.
            for (int i = 0; i < 2000 && std::filesystem::file_size(file_, ec) < from + bytes; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        std::ifstream in(file_, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(from));
        std::vector<float> samples(bytes / sizeof(float));
        in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
        EXPECT_EQ(static_cast<std::uintmax_t>(in.gcount()), bytes);
        return samples;
    }

    TempDir dir_;
    std::filesystem::path file_ = dir_.path() / "card.raw";
};

// Three seconds outlast the longest recording, which is one second, so no clip ends while it is
// being measured.
Synth::Samples fullScale(Synth::Wave wave, float hz) { return Synth::tone(wave, hz, 3.0F); }

TEST_F(SdlSoundDeviceDisk, KeepsTheMusicAndEightLoudEffectsUnderFullScale) {
    const std::vector<float> card = record(
        {.music = 1.0F, .effects = 1.0F},
        [](SdlSoundDevice& device) {
            device.loadClip("Running", fullScale(Synth::Wave::Square, 110.0F));
            device.playMusic("Running", true);
            for (int i = 0; i < 8; ++i) {
                const std::string name = "Effect" + std::to_string(i);
                device.loadClip(name, fullScale(Synth::Wave::Saw, 220.0F * static_cast<float>(i + 1)));
                device.playEffect(name, 1.0F);
            }
        },
        1.0F);
    EXPECT_LE(Synth::peak(card), 0.95F);
    EXPECT_GT(Synth::peak(card), 0.8F);  // it did play, held down near the ceiling
}

TEST_F(SdlSoundDeviceDisk, PlaysTheMusicWellUnderTheEffects) {
    const auto peakOf = [this](bool music) {
        return Synth::peak(record(
            {},
            [music](SdlSoundDevice& device) {
                device.loadClip("Clip", fullScale(Synth::Wave::Sine, 440.0F));
                if (music) {
                    device.playMusic("Clip", true);
                } else {
                    device.playEffect("Clip", 1.0F);
                }
            },
            0.5F));
    };
    const float music = peakOf(true);
    const float effect = peakOf(false);
    EXPECT_GT(music, 0.2F);
    EXPECT_LT(music, effect * 0.6F);
}

TEST_F(SdlSoundDeviceDummy, ADeferredDeviceTakesOverWhatWasSetWhileItOpened) {
    // Until the card opens, the device keeps clips, volumes, the music and the pause itself;
    // finishOpening() has to leave all of them in force.
    SdlSoundDevice device(SdlSoundDevice::Opening::Deferred);
    EXPECT_FALSE(device.isOpen());
    int made = 0;
    device.defineClip("Running", [&made] {
        ++made;
        return Synth::tone(Synth::Wave::Saw, 110.0F, 1.0F, 0.3F);
    });
    EXPECT_TRUE(device.loadClip("SlapSound1", blip()));
    device.setMasterVolume(0.5F);
    device.setMusicVolume(0.3F);
    EXPECT_TRUE(device.playMusic("Running", true));
    EXPECT_EQ(device.playEffect("SlapSound1", 1.0F), 1);  // heard by no one: the card is not open yet
    device.pause();

    device.startOpening();
    device.finishOpening();
    ASSERT_TRUE(device.isOpen());
    // One run in all: the handover to the card must not make the clip a second time.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(device.hasClip("SlapSound1"));
    EXPECT_EQ(device.masterVolume(), 0.5F);
    EXPECT_EQ(device.musicVolume(), 0.3F);
    EXPECT_TRUE(device.paused());
    EXPECT_EQ(Mix_Playing(0), 1);  // the music goes on on the card, held until resumed
    // SDL_mixer counts a paused channel as playing, so held music answers 1 to both questions.
    EXPECT_EQ(Mix_Paused(0), 1);
    device.resume();
    EXPECT_EQ(Mix_Paused(0), 0);
    EXPECT_GE(device.playEffect("SlapSound1", 1.0F), 1);
}

// A device gone leaves nothing of its own in the mixer, which outlives it: whoever opens the mixer
// next (a deferred device, before it has set up its channels) runs without calling into it.
TEST_F(SdlSoundDeviceDummy, AClosedDeviceLeavesNoCallbackInTheMixer) {
    {
        auto device = std::make_unique<SdlSoundDevice>();
        ASSERT_TRUE(device->isOpen());
    }
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(SoundDevice::kSampleRate, AUDIO_F32SYS, 2, 256), 0) << Mix_GetError();
    // The dummy driver mixes a buffer every few milliseconds on its own thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SdlSoundDevice, ADeferredDeviceWithoutAudioStaysSilentAndFreesTheMixer) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LoggedWarnings warnings;
    {
        SdlSoundDevice device(SdlSoundDevice::Opening::Deferred);
        EXPECT_TRUE(device.loadClip("CoinUP", blip()));
        device.startOpening();
        device.finishOpening();
        EXPECT_FALSE(device.isOpen());
        ASSERT_EQ(warnings.lines.size(), 1U);
        EXPECT_NE(warnings.lines[0].find("sound:"), std::string::npos);
        EXPECT_TRUE(device.hasClip("CoinUP"));
        EXPECT_EQ(device.playEffect("CoinUP", 0.5F), 1);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Can open just because the failed device left the mixer free when it was destroyed at the end
    // of the block.
    SdlSoundDevice later;
    EXPECT_TRUE(later.isOpen());
    ::unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlSoundDevice, WithoutAudioBehavesLikeTheNullDevice) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LoggedWarnings warnings;
    {
        SdlSoundDevice device;
        EXPECT_FALSE(device.isOpen());
        ASSERT_EQ(warnings.lines.size(), 1U);
        EXPECT_NE(warnings.lines[0].find("sound:"), std::string::npos);

        EXPECT_TRUE(device.loadClip("CoinUP", blip()));
        EXPECT_TRUE(device.hasClip("CoinUP"));
        // Known and unknown names are still told apart: a clip the silent device holds reports
        // success, a missing one gives false for music and -1 for an effect.
        EXPECT_TRUE(device.playMusic("CoinUP", true));
        EXPECT_FALSE(device.playMusic("Missing", true));
        EXPECT_EQ(device.playEffect("CoinUP", 0.5F), 1);
        EXPECT_EQ(device.playEffect("Missing", 0.5F), -1);
        device.setMusicVolume(0.3F);
        EXPECT_EQ(device.musicVolume(), 0.3F);
        device.pause();
        EXPECT_TRUE(device.paused());
        device.resume();
        EXPECT_FALSE(device.paused());
        device.stopMusic();
    }
    ::unsetenv("SDL_AUDIODRIVER");
    // The mixer was never taken, so a working device can still open.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlSoundDevice later;
    EXPECT_TRUE(later.isOpen());
    ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine

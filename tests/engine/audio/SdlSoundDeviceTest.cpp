#include "engine/audio/SdlSoundDevice.h"

#include "engine/audio/Synth.h"
#include "engine/platform/Log.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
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
    LoggedWarnings(const LoggedWarnings&) = delete;
    LoggedWarnings& operator=(const LoggedWarnings&) = delete;

    std::vector<std::string> lines;

private:
    int sink_;
};

Synth::Samples blip() {
    return Synth::normalize(Synth::envelope(Synth::tone(Synth::Wave::Square, 880.0F, 0.2F), {}));
}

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

TEST_F(SdlSoundDeviceDummy, MakesADefinedClipWhenFirstPlayed) {
    SdlSoundDevice device;
    ASSERT_TRUE(device.isOpen());
    int made = 0;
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
    LoggedWarnings warnings;
    SdlSoundDevice second;
    EXPECT_FALSE(second.isOpen());
    EXPECT_EQ(warnings.lines.size(), 1U);
    EXPECT_TRUE(second.loadClip("CoinUP", blip()));
    EXPECT_EQ(second.playEffect("CoinUP", 0.5F), 1);
}

TEST_F(SdlSoundDeviceDummy, ADeferredDeviceTakesOverWhatWasSetWhileItOpened) {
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
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(device.hasClip("SlapSound1"));
    EXPECT_EQ(device.masterVolume(), 0.5F);
    EXPECT_EQ(device.musicVolume(), 0.3F);
    EXPECT_TRUE(device.paused());
    EXPECT_EQ(Mix_Playing(0), 1);  // the music goes on on the card, held until resumed
    EXPECT_EQ(Mix_Paused(0), 1);
    device.resume();
    EXPECT_EQ(Mix_Paused(0), 0);
    EXPECT_GE(device.playEffect("SlapSound1", 1.0F), 1);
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

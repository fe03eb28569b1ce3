/*
 * Pins down how a sound device behaves when nothing is audible: it must answer, log and hold state
 * as a playing one would. Each test builds its own device, drives it through calls such as
 * loading, defining and playing, then reads back return values, the request log or the stored
 * clips. Order matters inside a test, because channel numbers, log positions and the count of
 * clips made all depend on the calls before.
 */
#include "engine/audio/NullSoundDevice.h"

#include "engine/audio/Synth.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace {

using Kind = SoundRequest::Kind;

TEST(NullSoundDevice, RecordsEveryRequestWithItsAnswer) {
    NullSoundDevice device;
    EXPECT_TRUE(device.loadClip("Running", Synth::tone(Synth::Wave::Square, 220.0F, 0.5F, 0.5F)));
    EXPECT_TRUE(device.loadClip("CoinUP", std::vector<std::int16_t>{1, -2, 3}));
    EXPECT_FALSE(device.loadClip("Empty", std::vector<float>{}));
    EXPECT_TRUE(device.playMusic("Running", true));
    EXPECT_FALSE(device.playMusic("running", false));  // names are case-sensitive
    EXPECT_EQ(device.playEffect("CoinUP", 0.5F), 1);
    EXPECT_EQ(device.playEffect("Missing", 1.0F), -1);
    device.setMusicVolume(1.5F);
    device.setMasterVolume(-0.5F);
    device.pause();
    device.resume();
    device.stopMusic();

    struct Expected {
        Kind kind;
        std::string clip;
        bool accepted;
    };
    // One row per call above, in call order. Refused calls are logged too, with accepted false, so
    // a call added above needs its row here and may shift the indices checked further down.
    const std::vector<Expected> expected = {
        {Kind::LoadClip, "Running", true},
        {Kind::LoadClip, "CoinUP", true},
        {Kind::LoadClip, "Empty", false},
        {Kind::PlayMusic, "Running", true},
        {Kind::PlayMusic, "running", false},
        {Kind::PlayEffect, "CoinUP", true},
        {Kind::PlayEffect, "Missing", false},
        {Kind::SetMusicVolume, "", true},
        {Kind::SetMasterVolume, "", true},
        {Kind::Pause, "", true},
        {Kind::Resume, "", true},
        {Kind::StopMusic, "", true},
    };
    const auto& got = device.requests();
    // Fatal on a mismatch, since the loop and the fixed indices below would otherwise read past
    // the end of the log.
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].kind, expected[i].kind);
        EXPECT_EQ(got[i].clip, expected[i].clip);
        EXPECT_EQ(got[i].accepted, expected[i].accepted);
    }
    // Half a second at 44100 samples a second is 22050 samples.
    EXPECT_EQ(got[0].samples, 22050U);
    EXPECT_TRUE(got[3].loop);
    EXPECT_EQ(got[5].volume, 0.5F);
    EXPECT_EQ(got[5].channel, 1);
    // The log holds the same channel the caller got, so a refused effect shows -1 here as well.
    EXPECT_EQ(got[6].channel, -1);
    EXPECT_EQ(got[7].volume, 1.0F);  // clamped
    EXPECT_EQ(got[8].volume, 0.0F);

    device.clearRequests();
    EXPECT_TRUE(device.requests().empty());
}

TEST(NullSoundDevice, KeepsTheStateADeviceWouldHave) {
    NullSoundDevice device;
    device.loadClip("Running", std::vector<float>{0.5F, -1.0F, 2.0F});
    device.loadClip("winning", std::vector<float>{0.25F});
    EXPECT_TRUE(device.hasClip("Running"));
    EXPECT_FALSE(device.hasClip("Missing"));
    // Loaded floats are kept as 16-bit samples: 0.5 * 32767 = 16383.5 is stored as 16384, and 2.0
    // is clamped to 32767 rather than wrapping round.
    EXPECT_EQ(std::vector<std::int16_t>(device.clipSamples("Running").begin(), device.clipSamples("Running").end()),
              (std::vector<std::int16_t>{16384, -32767, 32767}));
    // An unknown name gives an empty range, not a failure.
    EXPECT_TRUE(device.clipSamples("Missing").empty());

    EXPECT_EQ(device.musicClip(), "");
    device.playMusic("Running", true);
    EXPECT_EQ(device.musicClip(), "Running");
    EXPECT_TRUE(device.musicLooping());
    device.playMusic("Missing", false);  // the channel stays as it was
    EXPECT_EQ(device.musicClip(), "Running");
    device.playMusic("winning", false);
    EXPECT_EQ(device.musicClip(), "winning");
    EXPECT_FALSE(device.musicLooping());
    device.loadClip("winning", std::vector<float>{0.5F});  // replacing a clip stops its channel
    EXPECT_EQ(device.musicClip(), "");

    device.setMusicVolume(0.4F);
    device.setMasterVolume(0.8F);
    device.pause();
    EXPECT_EQ(device.musicVolume(), 0.4F);
    EXPECT_EQ(device.masterVolume(), 0.8F);
    EXPECT_TRUE(device.paused());
    device.resume();
    EXPECT_FALSE(device.paused());
}

TEST(NullSoundDevice, EffectsOverlapOnChannelsInTurn) {
    NullSoundDevice device;
    device.loadClip("SlapSound1", std::vector<float>{0.5F});
    // Channels are numbered from 1 and handed out in order. After the last one the next effect
    // takes channel 1 again, although nothing has stopped the effect started there.
    for (int i = 1; i <= SoundDevice::kEffectChannels; ++i) EXPECT_EQ(device.playEffect("SlapSound1", 1.0F), i);
    EXPECT_EQ(device.playEffect("SlapSound1", 1.0F), 1);
}

TEST(NullSoundDevice, KeepsOnlyTheLatestRequests) {
    // The argument caps the log at three requests. Five volumes from 0.0 to 0.4 go in, the two
    // oldest drop out, and 0.2 is then at the front and 0.4 at the back.
    NullSoundDevice device(3);
    for (int i = 0; i < 5; ++i) device.setMusicVolume(static_cast<float>(i) / 10.0F);
    ASSERT_EQ(device.requests().size(), 3U);
    EXPECT_FLOAT_EQ(device.requests().front().volume, 0.2F);
    EXPECT_FLOAT_EQ(device.requests().back().volume, 0.4F);
}

TEST(NullSoundDevice, MakesADefinedClipOnceWhenFirstPlayed) {
    NullSoundDevice device;
    int made = 0;
    // The counter is captured by reference, so it shows exactly when the device runs the maker.
    device.defineClip("CoinUP", [&made] {
        ++made;
        return std::vector<float>{0.5F, -0.5F, 0.25F};
    });
    EXPECT_TRUE(device.hasClip("CoinUP"));
    // Asking whether a defined clip exists must not make it.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(device.playEffect("CoinUP", 1.0F), 1);
    EXPECT_TRUE(device.playMusic("CoinUP", false));
    // The effect made the clip and the music reused it, so the count stays at one across both
    // kinds of playback.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(device.clipSamples("CoinUP").size(), 3U);

    // A clip loaded under a defined name wins; the definition is never made.
    device.defineClip("KeyUP", [&made] {
        ++made;
        return std::vector<float>{0.1F};
    });
    EXPECT_TRUE(device.loadClip("KeyUP", std::vector<float>{0.2F, 0.2F}));
    // Channel 2, because the CoinUP effect took channel 1; playing music in between did not use up
    // a turn.
    EXPECT_EQ(device.playEffect("KeyUP", 1.0F), 2);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(device.clipSamples("KeyUP").size(), 2U);

    // One that makes nothing leaves no clip behind.
    device.defineClip("Silence", [] { return std::vector<float>{}; });
    EXPECT_EQ(device.playEffect("Silence", 1.0F), -1);
    // The failed play also removes the definition, so the name no longer counts as a clip.
    EXPECT_FALSE(device.hasClip("Silence"));
}

}  // namespace
}  // namespace engine

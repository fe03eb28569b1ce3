/*
 * Tests `AudioManager` against a `NullSoundDevice`, which records requests that the tests can
 * count. Music shows up on the device at once, while a one-shot is counted first, starts after a
 * delay and leaves the count later, so those tests advance the runtime by ticks.
 * `GameManager::isTurnOnSound` is static and shared between tests, so the fixture sets it before
 * and after each one.
 */
#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/audio/NullSoundDevice.h"

#include <gtest/gtest.h>

namespace {

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        // The runtime takes ownership of the device; the raw pointer is kept so that the tests can
        // still inspect it.
        auto owned = std::make_unique<engine::NullSoundDevice>();
        device = owned.get();
        rt.setSoundDevice(std::move(owned));
        const std::int16_t sample[] = {1, 2, 3};
        for (const char* clip : {"CoinUP", "Running", "winning"}) device->loadClip(clip, std::span<const std::int16_t>(sample));
        audio = &rt.scene().createObject("Audio").addComponent<AudioManager>();
        // A clip has to be loaded on the device and also be named in one of these lists, which
        // tell effects from music.
        audio->soundsFX = {"CoinUP"};
        audio->musics = {"Running", "winning"};
        GameManager::isTurnOnSound = true;
    }
    ~AudioManagerTest() override { GameManager::isTurnOnSound = true; }

    // Counts effects from the whole life of the fixture, so the number doesn't fall when a sound
    // ends.
    int effectsStarted() const {
        int n = 0;
        for (const auto& r : device->requests()) n += r.kind == engine::SoundRequest::Kind::PlayEffect ? 1 : 0;
        return n;
    }
    void tick(int n) {
        for (int i = 0; i < n; ++i) rt.tick();
    }

    engine::Runtime rt;
    engine::NullSoundDevice* device = nullptr;
    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, IsTheInstanceWhileItLives) { EXPECT_EQ(AudioManager::Instance.get(), audio); }

TEST_F(AudioManagerTest, TheSoundSwitchBlocksEveryRequestAndTouchesNoCounter) {
    GameManager::isTurnOnSound = false;
    audio->Play("Running", true);
    audio->PlayOneShot("CoinUP", 0.5F);
    // 20 ticks are well past the 0.05 s delay, so an effect that was merely late would show up.
    tick(20);
    EXPECT_EQ(audio->playing, 0);
    EXPECT_TRUE(audio->canPlay);
    EXPECT_EQ(effectsStarted(), 0);
    EXPECT_EQ(device->musicClip(), "");
}

TEST_F(AudioManagerTest, MusicPlaysOnlyKnownClipsAndAnyStopStopsIt) {
    audio->Play("Running", true);
    EXPECT_EQ(device->musicClip(), "Running");
    EXPECT_TRUE(device->musicLooping());
    // An unknown name must not interrupt the music that is playing. `Stop`, in contrast, ends it
    // whatever name it gets.
    audio->Play("NoSuchTune", false);
    EXPECT_EQ(device->musicClip(), "Running");
    audio->Stop("whatever");
    EXPECT_EQ(device->musicClip(), "");
}

// At 60 ticks a second the 0.05 s delay is 3 ticks: nothing has started after 2, and all 30 have
// after the third. The gate is then open again, but the count of 30 still blocks a new request.
// After 12 more ticks, 15 in all or 0.25 s, the counts are gone and a request is admitted.
TEST_F(AudioManagerTest, ABurstIsAdmittedThenLimitedUntilItsCountsExpire) {
    for (int i = 0; i < 30; ++i) audio->PlayOneShot("CoinUP", 0.5F);
    EXPECT_EQ(audio->playing, 30);
    EXPECT_FALSE(audio->canPlay);
    tick(2);
    EXPECT_EQ(effectsStarted(), 0);  // each starts 0.05 s after its request
    tick(1);
    EXPECT_EQ(effectsStarted(), 30);
    EXPECT_TRUE(audio->canPlay);
    audio->PlayOneShot("CoinUP", 0.5F);  // 30 still counted: dropped
    EXPECT_EQ(audio->playing, 30);
    tick(12);  // 0.25 s after the burst
    EXPECT_EQ(audio->playing, 0);
    audio->PlayOneShot("CoinUP", 0.5F);
    EXPECT_EQ(audio->playing, 1);
}

// For a known clip the gate is open again once the sound has started. Here nothing starts, so it
// is still closed after 20 ticks.
TEST_F(AudioManagerTest, AnUnknownOneShotPlaysNothingAndLeavesTheGateClosed) {
    audio->PlayOneShot("Nope", 1.0F);
    tick(20);
    EXPECT_EQ(effectsStarted(), 0);
    EXPECT_EQ(audio->playing, 0);
    EXPECT_FALSE(audio->canPlay);
}

}  // namespace

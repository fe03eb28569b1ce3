/*
 * Runs the background music against a silent sound device and reads back which clip is playing and
 * how loud. The fixture puts the game, audio and music components on one object, and each test
 * changes the game state, plays an effect or flips the sound switch, then ticks the runtime for
 * some simulated time before it looks. The sound switch is static, so it is shared between tests
 * and set on both entry and exit.
 */
#include "content/MusicBed.h"

#include "core/AudioManager.h"
#include "core/GameManager.h"
#include "engine/Runtime.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

namespace {

class MusicBedTest : public ::testing::Test {
protected:
    MusicBedTest() {
        auto owned = std::make_unique<engine::NullSoundDevice>();
        // The plain pointer is taken before ownership moves to the runtime, so it may be used just
        // as long as the runtime keeps this device.
        device = owned.get();
        rt.setSoundDevice(std::move(owned));
        const std::int16_t sample[] = {1, 2, 3};
        for (const char* clip : {"MenuTheme", "RunBed", "BattleBed", "Click"})
            device->loadClip(clip, std::span<const std::int16_t>(sample));
        engine::GameObject& root = rt.scene().createObject("Game");
        game = &root.addComponent<GameManager>();
        audio = &root.addComponent<AudioManager>();
        audio->soundsFX = {"Click"};
        bed = &root.addComponent<MusicBed>();
        GameManager::isTurnOnSound = true;
    }
    ~MusicBedTest() override { GameManager::isTurnOnSound = true; }

    void seconds(float s) {
        // Sixty ticks make a second and a leftover fraction is cut off: 1.5 gives 90 ticks, 0.2
        // gives 12.
        for (int i = 0; i < static_cast<int>(s * 60.0F); ++i) rt.tick();
    }

    engine::Runtime rt;
    engine::NullSoundDevice* device = nullptr;
    GameManager* game = nullptr;
    AudioManager* audio = nullptr;
    MusicBed* bed = nullptr;
};

TEST(MusicBedTune, FollowsTheGameState) {
    EXPECT_STREQ(MusicBed::TuneFor(GameStates::Menu), "MenuTheme");
    EXPECT_STREQ(MusicBed::TuneFor(GameStates::Ingame), "RunBed");
    EXPECT_STREQ(MusicBed::TuneFor(GameStates::Battle), "BattleBed");
    EXPECT_STREQ(MusicBed::TuneFor(GameStates::Endgame), "MenuTheme");
}

TEST_F(MusicBedTest, ComesInAfterTheFirstFrameAndFadesFromOneTuneToTheNext) {
    // After 18 ticks the bed must still be silent, and after 60 more at full volume.
    seconds(0.3F);
    EXPECT_TRUE(device->bedClip().empty());
    seconds(1.0F);
    EXPECT_EQ(device->bedClip(), "MenuTheme");
    EXPECT_FLOAT_EQ(device->bedVolume(), 1.0F);
    game->gameStates = GameStates::Battle;
    seconds(0.2F);
    EXPECT_EQ(device->bedClip(), "MenuTheme");  // still fading out
    EXPECT_LT(device->bedVolume(), 1.0F);
    seconds(1.0F);
    EXPECT_EQ(device->bedClip(), "BattleBed");
    EXPECT_FLOAT_EQ(device->bedVolume(), 1.0F);
}

TEST_F(MusicBedTest, DucksUnderEffectsAndComesBack) {
    seconds(1.5F);
    audio->PlayOneShot("Click", 1.0F);
    seconds(0.2F);
    EXPECT_LT(device->bedVolume(), 0.6F);
    seconds(1.0F);
    EXPECT_FLOAT_EQ(device->bedVolume(), 1.0F);
}

TEST_F(MusicBedTest, StopsWithTheSoundSwitchAndStartsAgain) {
    seconds(1.5F);
    GameManager::isTurnOnSound = false;
    seconds(0.1F);
    EXPECT_TRUE(device->bedClip().empty());
    GameManager::isTurnOnSound = true;
    seconds(1.0F);
    EXPECT_EQ(device->bedClip(), "MenuTheme");
}

}  // namespace

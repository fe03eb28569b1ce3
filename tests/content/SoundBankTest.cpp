#include "content/SoundBank.h"

#include "core/AudioManager.h"
#include "engine/Runtime.h"
#include "engine/audio/NullSoundDevice.h"
#include "engine/audio/Synth.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Synth;

class SoundBankTest : public ::testing::Test {
protected:
    SoundBankTest() {
        auto owned = std::make_unique<engine::NullSoundDevice>();
        device = owned.get();
        rt.setSoundDevice(std::move(owned));
        audio = &rt.scene().createObject("Audio").addComponent<AudioManager>();
        SoundBank::load(*device, *audio, true);
    }

    // The clip as the device stores it, made on first play.
    Synth::Samples clip(const std::string& name) {
        device->playEffect(name, 1.0F);
        Synth::Samples out;
        for (std::int16_t s : device->clipSamples(name)) out.push_back(static_cast<float>(s) / 32767.0F);
        return out;
    }

    engine::Runtime rt;
    engine::NullSoundDevice* device = nullptr;
    AudioManager* audio = nullptr;
};

double energy(const Synth::Samples& samples) {
    double sum = 0.0;
    for (float s : samples) sum += static_cast<double>(s) * static_cast<double>(s);
    return sum;
}

// Every clip leaves headroom for the mix and keeps little of its energy in the hiss range, where
// synthesized sound turns harsh.
TEST_F(SoundBankTest, EveryClipLeavesHeadroomAndIsNotHarsh) {
    std::vector<std::string> names = audio->musics;
    names.insert(names.end(), audio->soundsFX.begin(), audio->soundsFX.end());
    ASSERT_GE(names.size(), 20U);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const Synth::Samples samples = clip(name);
        ASSERT_FALSE(samples.empty());
        EXPECT_LE(Synth::peak(samples), 0.96F);
        EXPECT_GT(Synth::peak(samples), 0.5F);
        const double hiss = energy(Synth::highPass(samples, 8000.0F));
        EXPECT_LT(hiss / energy(samples), 0.02);
    }
}

// A slap near the arrow's centre swings a higher-numbered attack, which must sound the stronger:
// louder and longer, for the player's (1 to 4) and the boss's (5 to 8) alike. The boss's hand is
// heavier: more of it lies low.
TEST_F(SoundBankTest, StrongerSlapsSoundStronger) {
    const auto lowShare = [](const Synth::Samples& s) { return energy(Synth::lowPass(s, 200.0F)) / energy(s); };
    for (int first : {1, 5}) {
        SCOPED_TRACE(first);
        double lastEnergy = 0.0;
        float lastPeak = 0.0F;
        for (int n = first; n < first + 4; ++n) {
            const Synth::Samples s = clip("SlapSound" + std::to_string(n));
            EXPECT_GT(Synth::peak(s), lastPeak) << n;
            EXPECT_GT(energy(s), lastEnergy * 1.2) << n;
            lastPeak = Synth::peak(s);
            lastEnergy = energy(s);
        }
    }
    for (int n = 1; n <= 4; ++n)
        EXPECT_GT(lowShare(clip("SlapSound" + std::to_string(n + 4))), lowShare(clip("SlapSound" + std::to_string(n))));
}

// The cheer carries the end of a won battle: a swell of a couple of seconds that stays up, not a
// burst.
TEST_F(SoundBankTest, TheCheerSwellsForSeconds) {
    const Synth::Samples cheer = clip("CrowdCheer");
    EXPECT_GT(cheer.size(), Synth::sampleCount(2.0F));
    const std::size_t quarter = cheer.size() / 4;
    const auto rms = [&](std::size_t from) {
        double sum = 0.0;
        for (std::size_t i = from; i < from + quarter; ++i) sum += static_cast<double>(cheer[i]) * cheer[i];
        return std::sqrt(sum / static_cast<double>(quarter));
    };
    EXPECT_GT(rms(quarter), 0.09);
    EXPECT_GT(rms(2 * quarter), 0.09);
    EXPECT_LT(rms(3 * quarter), rms(quarter));
}

}  // namespace

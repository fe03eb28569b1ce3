#include "content/SoundBank.h"

#include "core/AudioManager.h"
#include "engine/audio/SoundDevice.h"
#include "engine/audio/Synth.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace {

using engine::Synth;
using Samples = Synth::Samples;
using Wave = Synth::Wave;

Samples note(Wave wave, float hz, float seconds, Synth::Adsr adsr = {0.005F, 0.04F, 0.6F, 0.05F}) {
    return Synth::envelope(Synth::tone(wave, hz, seconds), adsr);
}

// Notes one after another, each `step` seconds after the last.
Samples melody(Wave wave, std::initializer_list<float> notes, float step, float length, Synth::Adsr adsr = {0.005F, 0.04F, 0.6F, 0.05F}) {
    Samples out;
    float at = 0.0F;
    for (float hz : notes) {
        out = Synth::mix(std::move(out), note(wave, hz, length, adsr), 1.0F, at);
        at += step;
    }
    return out;
}

// A struck bell: inharmonic partials that ring out.
Samples bell(float hz, float seconds) {
    const Synth::Adsr ring{0.002F, seconds * 0.6F, 0.15F, seconds * 0.35F};
    Samples out = note(Wave::Sine, hz, seconds, ring);
    out = Synth::mix(std::move(out), note(Wave::Sine, hz * 2.76F, seconds * 0.7F, ring), 0.5F);
    out = Synth::mix(std::move(out), note(Wave::Sine, hz * 5.40F, seconds * 0.4F, ring), 0.25F);
    return out;
}

// A wet smack: a filtered noise crack over a low thump.
Samples slap(float brightness, std::uint32_t seed) {
    Samples crack = Synth::envelope(Synth::lowPass(Synth::noise(0.16F, 1.0F, seed), brightness), {0.001F, 0.03F, 0.2F, 0.08F});
    Samples thump = Synth::envelope(Synth::sweep(Wave::Sine, 180.0F, 70.0F, 0.14F), {0.001F, 0.05F, 0.3F, 0.06F});
    return Synth::mix(std::move(crack), thump, 0.8F);
}

Samples runningLoop() {
    // Two bars of a bouncy bass at 120 beats a minute, with off-beat ticks; loops seamlessly.
    constexpr float kEighth = 0.25F;
    Samples out = Synth::silence(2.0F);
    const float bass[] = {110.0F, 110.0F, 164.8F, 110.0F, 146.8F, 110.0F, 164.8F, 196.0F};
    for (int i = 0; i < 8; ++i) {
        const float at = kEighth * static_cast<float>(i);
        out = Synth::mix(std::move(out), Synth::lowPass(note(Wave::Square, bass[i], 0.2F), 900.0F), 0.5F, at);
        out = Synth::mix(std::move(out),
                         Synth::envelope(Synth::noise(0.04F, 1.0F, 7U + static_cast<std::uint32_t>(i)), {0.001F, 0.01F, 0.2F, 0.02F}),
                         0.15F, at + kEighth / 2.0F);
    }
    return out;
}

Samples crowd(float seconds) {
    Samples hiss = Synth::lowPass(Synth::noise(seconds, 1.0F, 99), 1400.0F);
    Samples murmur = Synth::lowPass(Synth::noise(seconds, 1.0F, 5), 400.0F);
    return Synth::envelope(Synth::mix(std::move(hiss), murmur, 0.8F), {seconds * 0.3F, 0.2F, 0.8F, seconds * 0.4F});
}

Samples trombone() {
    // Three sagging notes and a wobbly last one: the loser's tune.
    Samples out;
    const std::pair<float, float> notes[] = {{311.1F, 293.7F}, {293.7F, 277.2F}, {277.2F, 261.6F}};
    float at = 0.0F;
    for (auto [from, to] : notes) {
        out = Synth::mix(std::move(out), Synth::lowPass(Synth::envelope(Synth::sweep(Wave::Saw, from, to, 0.35F), {0.02F, 0.05F, 0.8F, 0.08F}), 1600.0F), 0.8F, at);
        at += 0.4F;
    }
    Samples last = Synth::silence(0.0F);
    for (int i = 0; i < 6; ++i) {
        const float base = 246.9F;
        last = Synth::mix(std::move(last), Synth::sweep(Wave::Saw, base * 1.02F, base * 0.98F, 0.15F), 1.0F, 0.15F * static_cast<float>(i));
    }
    last = Synth::lowPass(Synth::envelope(std::move(last), {0.02F, 0.1F, 0.8F, 0.3F}), 1400.0F);
    return Synth::mix(std::move(out), last, 0.8F, at);
}

// Clips are defined by a callable, made when first played, so a silent run never pays for them
// and a playing one only for what it plays. The callables outlive load(): they capture by value.
struct Loader {
    engine::SoundDevice& device;
    bool synthesize;

    template <class Make>
    void operator()(std::vector<std::string>& list, const std::string& name, Make make) const {
        list.push_back(name);
        if (!synthesize) return;
        device.defineClip(name, [make] { return Synth::normalize(make(), 0.9F); });
    }
};

}  // namespace

void SoundBank::load(engine::SoundDevice& device, AudioManager& audio, bool synthesize) {
    const Loader add{device, synthesize};
    audio.musics.clear();
    audio.soundsFX.clear();
    auto& music = audio.musics;
    auto& fx = audio.soundsFX;

    add(music, "Running", [] { return runningLoop(); });
    add(music, "winning", [] { return melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.16F, 0.5F, {0.01F, 0.1F, 0.7F, 0.3F}); });
    add(music, "LoseWithLaugh", [] { return trombone(); });
    add(music, "FillProgress", [] { return Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 1200.0F, 1.2F), {0.05F, 0.1F, 0.8F, 0.2F}); });

    add(fx, "BeforeFightBell", [] { return bell(880.0F, 1.4F); });
    add(fx, "FinishFightBell", [] { return Synth::mix(bell(740.0F, 1.2F), bell(740.0F, 1.2F), 0.8F, 0.25F); });
    add(fx, "CrowdCheer", [] { return crowd(1.8F); });
    const float brightness[] = {2600.0F, 3200.0F, 2000.0F, 3800.0F};
    for (int i = 0; i < 4; ++i) {
        add(fx, "SlapSound" + std::to_string(i + 1),
            [b = brightness[i], seed = 11U + static_cast<std::uint32_t>(i)] { return slap(b, seed); });
    }
    add(fx, "DeadSound", [] { return Synth::lowPass(Synth::envelope(Synth::sweep(Wave::Saw, 420.0F, 70.0F, 0.7F), {0.005F, 0.1F, 0.7F, 0.3F}), 1800.0F); });
    add(fx, "Explosion", [] { return Synth::mix(Synth::envelope(Synth::lowPass(Synth::noise(0.8F, 1.0F, 3), 900.0F), {0.002F, 0.1F, 0.5F, 0.6F}),
                   Synth::envelope(Synth::sweep(Wave::Sine, 120.0F, 40.0F, 0.5F), {0.002F, 0.1F, 0.5F, 0.3F}), 0.9F); });
    add(fx, "CoinUP", [] { return melody(Wave::Square, {987.8F, 1318.5F}, 0.06F, 0.12F); });
    add(fx, "KeyUP", [] { return melody(Wave::Triangle, {659.3F, 880.0F, 1318.5F}, 0.07F, 0.14F); });
    add(fx, "SurpriseBoxUP", [] { return Synth::mix(Synth::envelope(Synth::sweep(Wave::Sine, 400.0F, 1200.0F, 0.3F), {0.01F, 0.05F, 0.8F, 0.1F}),
                   melody(Wave::Triangle, {1568.0F, 2093.0F}, 0.06F, 0.1F), 0.5F, 0.25F); });
    add(fx, "OpenChest", [] { return Synth::mix(Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 900.0F, 0.35F), {0.01F, 0.05F, 0.8F, 0.1F}), bell(1318.5F, 0.8F), 0.7F, 0.3F); });
    add(fx, "Star Collect", [] { return melody(Wave::Sine, {1046.5F, 1318.5F, 1568.0F, 2093.0F}, 0.07F, 0.2F); });
    add(fx, "Upgrade", [] { return melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.06F, 0.12F); });
    add(fx, "SkinSelect", [] { return note(Wave::Triangle, 1200.0F, 0.06F, {0.002F, 0.02F, 0.5F, 0.03F}); });
    add(fx, "UnlockSkin", [] { return Synth::mix(melody(Wave::Square, {523.3F, 784.0F}, 0.1F, 0.3F), note(Wave::Sine, 1046.5F, 0.6F, {0.01F, 0.1F, 0.6F, 0.3F}), 0.6F, 0.2F); });
}

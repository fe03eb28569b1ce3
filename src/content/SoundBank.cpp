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

// A wet smack, `strength` 0 to 1: a bright crack of skin on skin, a second smaller one just after
// (the fingers landing behind the palm), and a low thump under both. A stronger slap cracks longer
// and wider and thumps deeper; `body` lowers the thump for a heavier hand.
Samples slap(float strength, float body, std::uint32_t seed) {
    const float tail = 0.05F + 0.07F * strength;
    const auto crack = [&](std::uint32_t s, float seconds) {
        Samples n = Synth::noise(seconds, 1.0F, s);
        n = Synth::lowPass(Synth::highPass(std::move(n), 700.0F), 3200.0F + 2400.0F * strength);
        return Synth::envelope(std::move(n), {0.001F, seconds * 0.3F, 0.25F, seconds * 0.6F});
    };
    Samples out = crack(seed, tail + 0.04F);
    out = Synth::mix(std::move(out), crack(seed + 101U, tail * 0.7F), 0.45F, 0.012F);
    const float low = 150.0F * body - 40.0F * strength;
    Samples thump = Synth::envelope(Synth::sweep(Wave::Sine, low * 2.2F, low, 0.09F + 0.08F * strength), {0.001F, 0.04F, 0.35F, 0.06F});
    return Synth::mix(std::move(out), thump, 0.6F + 0.5F * strength);
}

Samples runningLoop() {
    // Two bars of a bouncy bass at 120 beats a minute, with soft off-beat ticks; loops seamlessly.
    // The bass is a rounded square, filtered twice, so it bounces without buzzing under the effects.
    constexpr float kEighth = 0.25F;
    Samples out = Synth::silence(2.0F);
    const float bass[] = {110.0F, 110.0F, 164.8F, 110.0F, 146.8F, 110.0F, 164.8F, 196.0F};
    for (int i = 0; i < 8; ++i) {
        const float at = kEighth * static_cast<float>(i);
        Samples tone = Synth::mix(note(Wave::Triangle, bass[i], 0.2F), note(Wave::Square, bass[i], 0.2F), 0.35F);
        out = Synth::mix(std::move(out), Synth::lowPass(Synth::lowPass(std::move(tone), 1100.0F), 1100.0F), 0.6F, at);
        Samples tick = Synth::highPass(Synth::noise(0.035F, 1.0F, 7U + static_cast<std::uint32_t>(i)), 4000.0F);
        out = Synth::mix(std::move(out), Synth::envelope(Synth::lowPass(std::move(tick), 9000.0F), {0.001F, 0.01F, 0.2F, 0.02F}),
                         0.12F, at + kEighth / 2.0F);
    }
    return out;
}

// A fixed walk of LCG draws, so the crowd is the same every time it is made.
struct Draws {
    std::uint32_t state = 17U;
    float next(float from, float to) {
        state = state * 1664525U + 1013904223U;
        return from + (to - from) * static_cast<float>(state >> 8U) / static_cast<float>(0xFFFFFFU);
    }
};

// Voices whooping up, each at its own pitch and moment in the first third of the cheer.
Samples whoops(float seconds, Draws& draws) {
    Samples out;
    for (int v = 0; v < 9; ++v) {
        const float pitch = draws.next(230.0F, 520.0F);
        const float start = draws.next(0.0F, seconds * 0.35F);
        const float length = draws.next(0.5F, 0.9F);
        Samples whoop = Synth::mix(Synth::sweep(Wave::Saw, pitch * 0.8F, pitch * 1.25F, length * 0.4F),
                                   Synth::sweep(Wave::Saw, pitch * 1.25F, pitch * 1.1F, length * 0.6F), 1.0F, length * 0.4F);
        whoop = Synth::lowPass(Synth::lowPass(Synth::envelope(std::move(whoop), {0.06F, 0.2F, 0.6F, length * 0.5F}), 1600.0F), 2400.0F);
        out = Synth::mix(std::move(out), whoop, 0.22F, start);
    }
    return out;
}

Samples claps(float seconds, Draws& draws) {
    Samples out;
    for (int c = 0; c < 16; ++c) {
        Samples clap = Synth::highPass(Synth::noise(0.04F, 1.0F, 300U + static_cast<std::uint32_t>(c)), 900.0F);
        clap = Synth::envelope(Synth::lowPass(std::move(clap), 3500.0F), {0.001F, 0.008F, 0.15F, 0.025F});
        const float at = draws.next(0.1F, seconds * 0.8F);
        out = Synth::mix(std::move(out), clap, draws.next(0.35F, 0.6F), at);
    }
    return out;
}

// A crowd on its feet: a swell of murmur, whoops and scattered claps, all kept below the hiss
// range so that it reads as people, not as noise.
Samples crowd(float seconds) {
    Samples out = Synth::lowPass(Synth::lowPass(Synth::noise(seconds, 1.0F, 5), 900.0F), 900.0F);
    out = Synth::mix(std::move(out), Synth::lowPass(Synth::highPass(Synth::noise(seconds, 1.0F, 99), 500.0F), 2200.0F), 0.35F);
    Draws draws;
    out = Synth::mix(std::move(out), whoops(seconds, draws));
    out = Synth::mix(std::move(out), claps(seconds, draws));
    out.resize(Synth::sampleCount(seconds), 0.0F);
    return Synth::envelope(std::move(out), {seconds * 0.15F, 0.3F, 0.75F, seconds * 0.45F});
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
// `peak` is the clip's own level: noise-like clips need a higher one than tones to sound as loud,
// and the slaps grow with their strength.
struct Loader {
    engine::SoundDevice& device;
    bool synthesize;

    template <class Make>
    void operator()(std::vector<std::string>& list, const std::string& name, Make make, float peak = 0.8F) const {
        list.push_back(name);
        if (!synthesize) return;
        device.defineClip(name, [make, peak] { return Synth::normalize(make(), peak); });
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
    add(music, "winning", [] { return Synth::lowPass(melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.16F, 0.5F, {0.01F, 0.1F, 0.7F, 0.3F}), 3500.0F); });
    add(music, "LoseWithLaugh", [] { return trombone(); });
    add(music, "FillProgress", [] { return Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 1200.0F, 1.2F), {0.05F, 0.1F, 0.8F, 0.2F}); });

    add(fx, "BeforeFightBell", [] { return bell(880.0F, 1.4F); }, 0.9F);
    add(fx, "FinishFightBell", [] { return Synth::mix(bell(740.0F, 1.2F), bell(740.0F, 1.2F), 0.8F, 0.25F); }, 0.9F);
    add(fx, "CrowdCheer", [] { return crowd(2.4F); }, 0.95F);
    // The player's slaps, weakest to strongest (a blow near the arrow's centre swings Attack3 or 4),
    // then the boss's heavier hand on the same scale.
    for (int i = 0; i < 8; ++i) {
        const float strength = static_cast<float>(i % 4) / 3.0F;
        const float body = i < 4 ? 1.0F : 0.8F;
        add(fx, "SlapSound" + std::to_string(i + 1),
            [strength, body, seed = 11U + static_cast<std::uint32_t>(i)] { return slap(strength, body, seed); },
            0.62F + 0.33F * strength);
    }
    add(fx, "DeadSound", [] { return Synth::lowPass(Synth::envelope(Synth::sweep(Wave::Saw, 420.0F, 70.0F, 0.7F), {0.005F, 0.1F, 0.7F, 0.3F}), 1800.0F); });
    add(fx, "Explosion", [] { return Synth::mix(Synth::envelope(Synth::lowPass(Synth::noise(0.8F, 1.0F, 3), 900.0F), {0.002F, 0.1F, 0.5F, 0.6F}),
                   Synth::envelope(Synth::sweep(Wave::Sine, 120.0F, 40.0F, 0.5F), {0.002F, 0.1F, 0.5F, 0.3F}), 0.9F); });
    // Heard with every bite of food: bright, but filtered and kept low so a streak does not grate.
    add(fx, "CoinUP", [] { return Synth::lowPass(melody(Wave::Square, {987.8F, 1318.5F}, 0.06F, 0.12F), 5000.0F); }, 0.6F);
    add(fx, "KeyUP", [] { return melody(Wave::Triangle, {659.3F, 880.0F, 1318.5F}, 0.07F, 0.14F); });
    add(fx, "SurpriseBoxUP", [] { return Synth::mix(Synth::envelope(Synth::sweep(Wave::Sine, 400.0F, 1200.0F, 0.3F), {0.01F, 0.05F, 0.8F, 0.1F}),
                   melody(Wave::Triangle, {1568.0F, 2093.0F}, 0.06F, 0.1F), 0.5F, 0.25F); });
    add(fx, "OpenChest", [] { return Synth::mix(Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 900.0F, 0.35F), {0.01F, 0.05F, 0.8F, 0.1F}), bell(1318.5F, 0.8F), 0.7F, 0.3F); });
    add(fx, "Star Collect", [] { return melody(Wave::Sine, {1046.5F, 1318.5F, 1568.0F, 2093.0F}, 0.07F, 0.2F); });
    // Bought in bursts from the menu: a rounded arpeggio rather than a buzzing one.
    add(fx, "Upgrade", [] { return Synth::lowPass(Synth::lowPass(melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.06F, 0.12F), 3000.0F), 4000.0F); }, 0.65F);
    add(fx, "SkinSelect", [] { return note(Wave::Triangle, 1200.0F, 0.06F, {0.002F, 0.02F, 0.5F, 0.03F}); });
    add(fx, "UnlockSkin", [] { return Synth::mix(Synth::lowPass(melody(Wave::Square, {523.3F, 784.0F}, 0.1F, 0.3F), 3000.0F), note(Wave::Sine, 1046.5F, 0.6F, {0.01F, 0.1F, 0.6F, 0.3F}), 0.6F, 0.2F); });
}

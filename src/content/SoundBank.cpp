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
Samples melody(Wave wave, std::initializer_list<float> notes, float step, float length,
               Synth::Adsr adsr = {0.005F, 0.04F, 0.6F, 0.05F}) {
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
    Samples thump = Synth::envelope(Synth::sweep(Wave::Sine, low * 2.2F, low, 0.09F + 0.08F * strength),
                                    {0.001F, 0.04F, 0.35F, 0.06F});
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
        whoop = Synth::lowPass(Synth::lowPass(Synth::envelope(std::move(whoop), {0.06F, 0.2F, 0.6F, length * 0.5F}), 1600.0F),
                               2400.0F);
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
        out = Synth::mix(
            std::move(out),
            Synth::lowPass(Synth::envelope(Synth::sweep(Wave::Saw, from, to, 0.35F), {0.02F, 0.05F, 0.8F, 0.08F}), 1600.0F), 0.8F,
            at);
        at += 0.4F;
    }
    Samples last = Synth::silence(0.0F);
    for (int i = 0; i < 6; ++i) {
        const float base = 246.9F;
        last = Synth::mix(std::move(last), Synth::sweep(Wave::Saw, base * 1.02F, base * 0.98F, 0.15F), 1.0F,
                          0.15F * static_cast<float>(i));
    }
    last = Synth::lowPass(Synth::envelope(std::move(last), {0.02F, 0.1F, 0.8F, 0.3F}), 1400.0F);
    return Synth::mix(std::move(out), last, 0.8F, at);
}

// A drum hit: a pitch-dropping sine thump (kick, tom) with a little noise on its attack.
Samples drum(float from, float to, float seconds, float snap, std::uint32_t seed) {
    Samples body = Synth::envelope(Synth::sweep(Wave::Sine, from, to, seconds), {0.001F, seconds * 0.3F, 0.3F, seconds * 0.6F});
    Samples click = Synth::envelope(Synth::lowPass(Synth::noise(0.03F, 1.0F, seed), 2500.0F), {0.001F, 0.01F, 0.1F, 0.015F});
    return Synth::mix(std::move(body), click, snap);
}

Samples hat(std::uint32_t seed) {
    return Synth::envelope(Synth::highPass(Synth::noise(0.04F, 1.0F, seed), 6000.0F), {0.001F, 0.01F, 0.15F, 0.02F});
}

Samples clapHit(std::uint32_t seed) {
    Samples c = Synth::lowPass(Synth::highPass(Synth::noise(0.12F, 1.0F, seed), 1000.0F), 4000.0F);
    return Synth::envelope(std::move(c), {0.001F, 0.02F, 0.25F, 0.08F});
}

// A soft chord that swells and fades within `seconds`: the notes slightly detuned against each
// other so that it breathes.
Samples pad(std::initializer_list<float> notes, float seconds) {
    Samples out;
    for (float hz : notes) {
        out = Synth::mix(std::move(out), Synth::tone(Wave::Triangle, hz, seconds), 0.5F);
        out = Synth::mix(std::move(out), Synth::tone(Wave::Saw, hz * 1.004F, seconds), 0.12F);
    }
    return Synth::envelope(Synth::lowPass(std::move(out), 1800.0F), {seconds * 0.25F, 0.1F, 0.9F, seconds * 0.35F});
}

// Adds `hit` at each of `beats` (in beats from the start) at `gain`.
Samples onBeats(Samples out, const Samples& hit, std::initializer_list<float> beats, float beat, float gain) {
    for (float b : beats) out = Synth::mix(std::move(out), hit, gain, b * beat);
    return out;
}

// The menu's tune, and the reward screens': two bars at 120 beats a minute over I-vi-IV-V in A, a
// chord every two beats, a bouncing bass, off-beat chord stabs, a light kit and a bell melody on
// the major pentatonic. Four seconds, and every note ends inside them, so it loops without a seam;
// short, because the card holds it as stereo floats all the while the game runs.
Samples menuTheme() {
    constexpr float kBeat = 0.5F;
    constexpr float kSeconds = 8.0F * kBeat;
    Samples out = Synth::silence(kSeconds);
    const float roots[] = {110.0F, 92.5F, 73.4F, 82.4F};
    const float chords[][3] = {
        {440.0F, 554.4F, 659.3F}, {370.0F, 440.0F, 554.4F}, {293.7F, 370.0F, 440.0F}, {329.6F, 415.3F, 493.9F}};
    for (int chord = 0; chord < 4; ++chord) {
        const float at = static_cast<float>(chord) * 2.0F * kBeat;
        for (int e = 0; e < 4; ++e) {
            const float hz = roots[chord] * (e % 2 == 1 ? 2.0F : 1.0F);
            out = Synth::mix(std::move(out), Synth::lowPass(note(Wave::Triangle, hz, 0.22F), 900.0F), 0.55F,
                             at + static_cast<float>(e) * kBeat / 2.0F);
        }
        for (int b = 0; b < 2; ++b) {
            Samples stab;
            for (float hz : chords[chord])
                stab = Synth::mix(std::move(stab), note(Wave::Square, hz, 0.12F, {0.003F, 0.04F, 0.4F, 0.05F}), 0.3F);
            out = Synth::mix(std::move(out), Synth::lowPass(std::move(stab), 2200.0F), 0.35F,
                             at + (static_cast<float>(b) + 0.5F) * kBeat);
        }
    }
    const Samples kick = drum(140.0F, 45.0F, 0.25F, 0.4F, 41U);
    const Samples clap = clapHit(43U);
    const Samples tick = hat(47U);
    for (int bar = 0; bar < 2; ++bar) {
        const float beat0 = static_cast<float>(bar) * 4.0F;
        out = onBeats(std::move(out), kick, {beat0, beat0 + 2.0F, beat0 + 2.5F}, kBeat, 0.8F);
        out = onBeats(std::move(out), clap, {beat0 + 1.0F, beat0 + 3.0F}, kBeat, 0.35F);
        for (int e = 0; e < 8; ++e) out = Synth::mix(std::move(out), tick, 0.12F, (beat0 + static_cast<float>(e) * 0.5F) * kBeat);
    }
    // The tune: (beat, hertz) on A major pentatonic, a call in the first bar and its answer.
    const std::pair<float, float> tune[] = {{0.0F, 880.0F},  {0.5F, 987.8F}, {1.0F, 1108.7F}, {1.5F, 1318.5F},
                                            {2.5F, 1108.7F}, {3.0F, 987.8F}, {4.0F, 740.0F},  {4.5F, 880.0F},
                                            {5.0F, 987.8F},  {6.0F, 830.6F}, {7.0F, 880.0F}};
    for (auto [beat, hz] : tune) {
        Samples bellNote = Synth::mix(note(Wave::Sine, hz, 0.4F, {0.003F, 0.15F, 0.3F, 0.2F}),
                                      note(Wave::Sine, hz * 2.0F, 0.3F, {0.002F, 0.08F, 0.1F, 0.15F}), 0.25F);
        out = Synth::mix(std::move(out), bellNote, 0.4F, beat * kBeat);
    }
    out.resize(Synth::sampleCount(kSeconds), 0.0F);
    return out;
}

// Under the running loop: a pad on A and E with no third, so the loop's bass walks over it
// freely, and it may start at any point of the loop's bar.
Samples runBed() {
    constexpr float kSeconds = 2.0F;
    Samples out = Synth::mix(pad({220.0F, 329.6F, 440.0F}, kSeconds / 2.0F), pad({220.0F, 293.7F, 440.0F}, kSeconds / 2.0F), 1.0F,
                             kSeconds / 2.0F);
    out.resize(Synth::sampleCount(kSeconds), 0.0F);
    return out;
}

// The fight's pulse: a low drone, a heartbeat of toms and a ticking clock: tense, and low enough
// that every slap stands out of it.
Samples battleBed() {
    constexpr float kBeat = 0.5F;
    constexpr float kSeconds = 2.0F;
    Samples out = Synth::lowPass(
        Synth::mix(Synth::tone(Wave::Saw, 55.0F, kSeconds, 0.5F), Synth::tone(Wave::Saw, 82.6F, kSeconds, 0.3F)), 300.0F);
    out = Synth::mix(Synth::silence(kSeconds), out, 0.6F);
    const Samples low = drum(110.0F, 55.0F, 0.35F, 0.2F, 61U);
    const Samples high = drum(180.0F, 110.0F, 0.2F, 0.3F, 67U);
    out = onBeats(std::move(out), low, {0.0F, 0.75F}, kBeat, 0.9F);
    out = onBeats(std::move(out), high, {2.0F, 3.0F, 3.5F}, kBeat, 0.5F);
    const Samples tick = hat(71U);
    for (int b = 0; b < 4; ++b) out = Synth::mix(std::move(out), tick, 0.18F, static_cast<float>(b) * kBeat + kBeat / 2.0F);
    out.resize(Synth::sampleCount(kSeconds), 0.0F);
    return out;
}

// The body blow under a slap: a deep boom and a short crunch.
Samples impact() {
    Samples boom = drum(120.0F, 38.0F, 0.45F, 0.0F, 81U);
    Samples crunch = Synth::envelope(Synth::lowPass(Synth::noise(0.12F, 1.0F, 83U), 1800.0F), {0.001F, 0.03F, 0.3F, 0.07F});
    return Synth::mix(std::move(boom), crunch, 0.5F);
}

// The boss drawing its arm back: a rising growl and a swelling rush of air.
Samples windUp() {
    constexpr float kSeconds = 0.8F;
    Samples growl = Synth::lowPass(Synth::sweep(Wave::Saw, 70.0F, 140.0F, kSeconds), 600.0F);
    Samples rush = Synth::lowPass(Synth::highPass(Synth::noise(kSeconds, 1.0F, 91U), 400.0F), 2500.0F);
    Samples out = Synth::mix(std::move(growl), rush, 0.5F);
    return Synth::envelope(std::move(out), {kSeconds * 0.8F, 0.05F, 0.8F, 0.12F});
}

// A short brass "dun-dun": the boss's turn is announced.
Samples bossCue() {
    Samples out;
    float at = 0.0F;
    for (float hz : {146.8F, 138.6F}) {
        Samples horn = Synth::mix(Synth::tone(Wave::Saw, hz, 0.3F), Synth::tone(Wave::Saw, hz * 1.5F, 0.3F), 0.4F);
        out = Synth::mix(std::move(out), Synth::envelope(Synth::lowPass(std::move(horn), 1200.0F), {0.01F, 0.05F, 0.8F, 0.1F}),
                         1.0F, at);
        at += 0.22F;
    }
    return out;
}

// The winner's brass: a rising triad and a held major chord.
Samples victorySting() {
    Samples out = melody(Wave::Saw, {440.0F, 554.4F, 659.3F}, 0.1F, 0.14F, {0.005F, 0.03F, 0.7F, 0.05F});
    Samples chord;
    for (float hz : {440.0F, 554.4F, 659.3F, 880.0F})
        chord = Synth::mix(std::move(chord), Synth::tone(Wave::Saw, hz, 0.7F), 0.3F);
    out = Synth::mix(std::move(out), Synth::envelope(std::move(chord), {0.01F, 0.1F, 0.7F, 0.4F}), 1.0F, 0.3F);
    out = Synth::lowPass(Synth::lowPass(std::move(out), 3000.0F), 4000.0F);
    return Synth::mix(std::move(out), bell(1760.0F, 0.6F), 0.25F, 0.3F);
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
    add(music, "winning", [] {
        return Synth::lowPass(melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.16F, 0.5F, {0.01F, 0.1F, 0.7F, 0.3F}),
                              3500.0F);
    });
    add(music, "LoseWithLaugh", [] { return trombone(); });
    add(
        music, "MenuTheme", [] { return menuTheme(); }, 0.7F);
    add(
        music, "RunBed", [] { return runBed(); }, 0.55F);
    add(
        music, "BattleBed", [] { return battleBed(); }, 0.6F);
    add(music, "FillProgress", [] {
        return Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 1200.0F, 1.2F), {0.05F, 0.1F, 0.8F, 0.2F});
    });

    add(
        fx, "BeforeFightBell", [] { return bell(880.0F, 1.4F); }, 0.9F);
    add(
        fx, "FinishFightBell", [] { return Synth::mix(bell(740.0F, 1.2F), bell(740.0F, 1.2F), 0.8F, 0.25F); }, 0.9F);
    add(
        fx, "CrowdCheer", [] { return crowd(2.4F); }, 0.95F);
    // The player's slaps, weakest to strongest (a blow near the arrow's centre swings Attack3 or 4),
    // then the boss's heavier hand on the same scale.
    for (int i = 0; i < 8; ++i) {
        const float strength = static_cast<float>(i % 4) / 3.0F;
        const float body = i < 4 ? 1.0F : 0.8F;
        add(
            fx, "SlapSound" + std::to_string(i + 1),
            [strength, body, seed = 11U + static_cast<std::uint32_t>(i)] { return slap(strength, body, seed); },
            0.62F + 0.33F * strength);
    }
    add(fx, "DeadSound", [] {
        return Synth::lowPass(Synth::envelope(Synth::sweep(Wave::Saw, 420.0F, 70.0F, 0.7F), {0.005F, 0.1F, 0.7F, 0.3F}), 1800.0F);
    });
    add(fx, "Explosion", [] {
        return Synth::mix(Synth::envelope(Synth::lowPass(Synth::noise(0.8F, 1.0F, 3), 900.0F), {0.002F, 0.1F, 0.5F, 0.6F}),
                          Synth::envelope(Synth::sweep(Wave::Sine, 120.0F, 40.0F, 0.5F), {0.002F, 0.1F, 0.5F, 0.3F}), 0.9F);
    });
    // Heard with every bite of food: bright, but filtered and kept low so a streak does not grate.
    add(
        fx, "CoinUP",
        [] {
            return Synth::lowPass(melody(Wave::Square, {987.8F, 1318.5F}, 0.06F, 0.12F), 5000.0F);
        },
        0.6F);
    add(fx, "KeyUP", [] { return melody(Wave::Triangle, {659.3F, 880.0F, 1318.5F}, 0.07F, 0.14F); });
    add(fx, "SurpriseBoxUP", [] {
        return Synth::mix(Synth::envelope(Synth::sweep(Wave::Sine, 400.0F, 1200.0F, 0.3F), {0.01F, 0.05F, 0.8F, 0.1F}),
                          melody(Wave::Triangle, {1568.0F, 2093.0F}, 0.06F, 0.1F), 0.5F, 0.25F);
    });
    add(fx, "OpenChest", [] {
        return Synth::mix(Synth::envelope(Synth::sweep(Wave::Triangle, 300.0F, 900.0F, 0.35F), {0.01F, 0.05F, 0.8F, 0.1F}),
                          bell(1318.5F, 0.8F), 0.7F, 0.3F);
    });
    add(fx, "Star Collect", [] { return melody(Wave::Sine, {1046.5F, 1318.5F, 1568.0F, 2093.0F}, 0.07F, 0.2F); });
    // Bought in bursts from the menu: a rounded arpeggio rather than a buzzing one.
    add(
        fx, "Upgrade",
        [] {
            return Synth::lowPass(Synth::lowPass(melody(Wave::Square, {523.3F, 659.3F, 784.0F, 1046.5F}, 0.06F, 0.12F), 3000.0F),
                                  4000.0F);
        },
        0.65F);
    add(fx, "SkinSelect", [] { return note(Wave::Triangle, 1200.0F, 0.06F, {0.002F, 0.02F, 0.5F, 0.03F}); });
    // Beside the named sounds: what makes the end of a level a show, and the screens feel pressed.
    add(
        fx, "SlapImpact", [] { return impact(); }, 0.8F);
    add(
        fx, "BossWindUp", [] { return windUp(); }, 0.6F);
    add(
        fx, "BossTurn", [] { return bossCue(); }, 0.6F);
    add(
        fx, "VictorySting", [] { return victorySting(); }, 0.75F);
    add(
        fx, "PlaneDing", [] { return Synth::lowPass(Synth::mix(bell(880.0F, 0.6F), bell(1318.5F, 0.5F), 0.6F, 0.08F), 5000.0F); },
        0.7F);
    add(
        fx, "Confetti",
        [] {
            return Synth::lowPass(
                Synth::lowPass(
                    Synth::mix(clapHit(101U), melody(Wave::Sine, {1568.0F, 1975.5F, 2349.3F}, 0.04F, 0.08F), 0.7F, 0.02F),
                    3000.0F),
                3000.0F);
        },
        0.55F);
    add(
        fx, "Boing",
        [] {
            return Synth::envelope(Synth::sweep(Wave::Triangle, 180.0F, 720.0F, 0.35F), {0.005F, 0.05F, 0.8F, 0.15F});
        },
        0.6F);
    add(
        fx, "Land", [] { return drum(130.0F, 45.0F, 0.3F, 0.6F, 103U); }, 0.8F);
    add(
        fx, "Click",
        [] {
            return Synth::lowPass(note(Wave::Sine, 1400.0F, 0.05F, {0.001F, 0.015F, 0.2F, 0.03F}), 6000.0F);
        },
        0.55F);
    add(fx, "UnlockSkin", [] {
        return Synth::mix(Synth::lowPass(melody(Wave::Square, {523.3F, 784.0F}, 0.1F, 0.3F), 3000.0F),
                          note(Wave::Sine, 1046.5F, 0.6F, {0.01F, 0.1F, 0.6F, 0.3F}), 0.6F, 0.2F);
    });
}

#include "support/TempDir.h"
#include "support/WindowProgram.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;
// What a 16-bit card plays as full scale: a float at or past it is a clipped sample.
constexpr float kFullScale = 32767.0F / 32768.0F;

// Loudness of a recording, in full-scale units (1 is 32768 on a 16-bit card).
struct Loudness {
    double rms = 0.0;
    float peak = 0.0F;
    std::size_t clipped = 0;
    std::vector<double> windows;  // RMS of each half second
    double silentShare = 0.0;     // of the tenths of a second under kSilence
};

// A tenth of a second quieter than this (about -47 dB under full scale) is heard as silence.
constexpr double kSilence = 150.0 / 32768.0;

double rmsOf(const std::vector<float>& card, std::size_t from, std::size_t to) {
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(card[i]) * static_cast<double>(card[i]);
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

Loudness measure(const std::vector<float>& card) {
    Loudness l;
    l.rms = rmsOf(card, 0, card.size());
    for (float s : card) {
        l.peak = std::max(l.peak, std::abs(s));
        l.clipped += std::abs(s) >= kFullScale ? 1 : 0;
    }
    const std::size_t window = kRate / 2 * kChannels;
    for (std::size_t from = 0; from + window <= card.size(); from += window)
        l.windows.push_back(rmsOf(card, from, from + window));
    const std::size_t tenth = kRate / 10 * kChannels;
    std::size_t tenths = 0;
    std::size_t silent = 0;
    for (std::size_t from = 0; from + tenth <= card.size(); from += tenth, ++tenths)
        silent += rmsOf(card, from, from + tenth) < kSilence ? 1 : 0;
    l.silentShare = tenths > 0 ? static_cast<double>(silent) / static_cast<double>(tenths) : 1.0;
    return l;
}

// Plays `extra` in the window under Xvfb with SDL's disk driver as the sound card, in real time,
// and returns what reached the card: interleaved stereo floats, as the game opens the card.
std::vector<float> record(const std::vector<std::string>& extra) {
    TempDir dir;
    const std::filesystem::path file = dir.path() / "card.raw";
    if (!runWindowProgram(dir, extra, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}})) return {};
    std::error_code ec;
    const auto bytes = std::filesystem::file_size(file, ec);
    std::vector<float> card(ec ? 0 : bytes / sizeof(float));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(card.data()), static_cast<std::streamsize>(card.size() * sizeof(float)));
    return card;
}

// The figures in 16-bit units, as a failure shows them.
std::string describe(const Loudness& l) {
    std::string out = fmt::format("RMS {:.0f}, peak {:.0f}, clipped {}, silent {:.0f} %; half seconds:", l.rms * 32768.0,
                                  l.peak * 32768.0F, l.clipped, l.silentShare * 100.0);
    for (double w : l.windows) out += fmt::format(" {:.0f}", w * 32768.0);
    return out;
}

// A run as the bot plays it: the running loop, the bites and pickups over it. Loud enough to
// hear, well clear of full scale.
TEST(WindowSound, ARunIsMixedToASaneLoudnessWithoutClipping) {
    const std::vector<float> card = record({"--autoplay", "--frames", "600"});
    ASSERT_GT(card.size(), static_cast<std::size_t>(8 * kRate * kChannels));
    const Loudness l = measure(card);
    SCOPED_TRACE(describe(l));
    EXPECT_EQ(l.clipped, 0U);
    EXPECT_LT(l.peak, 0.97F);
    EXPECT_GT(l.rms, 1500.0 / 32768.0);
    EXPECT_LT(l.rms, 8000.0 / 32768.0);
}

// The music bed runs under the whole game: a run and a battle fought through to the prize screen
// are never long silent, between turns and lifted fingers included.
TEST(WindowSound, ARunAndAPlayedBattleAreSilentUnderATenthOfTheTime) {
    const std::vector<std::string> plays[] = {{"--autoplay", "--frames", "600"},
                                              {"--screen", "battle", "--autoplay", "--frames", "1080"}};
    for (const auto& play : plays) {
        SCOPED_TRACE(play[0]);
        const std::vector<float> card = record(play);
        ASSERT_GT(card.size(), static_cast<std::size_t>(8 * kRate * kChannels));
        const Loudness l = measure(card);
        SCOPED_TRACE(describe(l));
        EXPECT_LT(l.silentShare, 0.10);
        EXPECT_EQ(l.clipped, 0U);
        EXPECT_LT(l.peak, kFullScale);
    }
}

// The battle opened directly and fought by the bot: the bell, the slaps of both sides, the final
// bell and the cheer stand out of the silence between turns.
TEST(WindowSound, ABattleIsHeardBellSlapsAndCheerWithoutClipping) {
    const std::vector<float> card = record({"--screen", "battle", "--autoplay", "--frames", "1080"});
    ASSERT_GT(card.size(), static_cast<std::size_t>(15 * kRate * kChannels));
    const Loudness l = measure(card);
    SCOPED_TRACE(describe(l));
    EXPECT_EQ(l.clipped, 0U);
    EXPECT_LT(l.peak, 0.97F);
    EXPECT_GT(l.rms, 800.0 / 32768.0);
    EXPECT_LT(l.rms, 8000.0 / 32768.0);
    const auto heard = std::count_if(l.windows.begin(), l.windows.end(), [](double w) { return w > 1000.0 / 32768.0; });
    EXPECT_GE(heard, 6);
    EXPECT_GT(*std::max_element(l.windows.begin(), l.windows.end()), 3000.0 / 32768.0);
}

}  // namespace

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
};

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
    for (std::size_t from = 0; from + window <= card.size(); from += window) l.windows.push_back(rmsOf(card, from, from + window));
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
    std::ifstream(file, std::ios::binary).read(reinterpret_cast<char*>(card.data()), static_cast<std::streamsize>(card.size() * sizeof(float)));
    return card;
}

// The figures in 16-bit units, as a failure shows them.
std::string describe(const Loudness& l) {
    std::string out = fmt::format("RMS {:.0f}, peak {:.0f}, clipped {}; half seconds:", l.rms * 32768.0, l.peak * 32768.0F, l.clipped);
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

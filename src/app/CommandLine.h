#pragma once

#include "engine/platform/Log.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the program was asked to do. Parsing never exits: it returns an error line for main to
// print, so every bad flag is reported the same way.
struct CommandLine {
    // Half a year of play at 60 ticks a second, and more levels than a soak run needs; past these
    // a number is a typo, and the frames a run of levels may take stay well inside 64 bits.
    static constexpr std::uint64_t kMaxFrames = 1'000'000'000;
    static constexpr std::uint64_t kMaxLevels = 100'000;
    // Two minutes of play: far longer than any track takes.
    static constexpr std::uint64_t kTicksPerLevelAtMost = 120 * 60;
    // Faster than any display draws: past this the cap is a typo.
    static constexpr std::uint64_t kMaxFramesPerSecond = 1000;

    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    std::optional<std::uint64_t> levels;
    std::optional<std::uint64_t> frames;
    std::uint64_t seed = 1;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> config;
    // Windowed runs only: the frame drawn after the last tick, written as a PNG.
    std::optional<std::filesystem::path> screenshot;
    // Opens this screen directly (one of ScreenOpener::names()).
    std::optional<std::string> screen;
    // Frames drawn a second at most; unset, the display's refresh rate; 0, uncapped.
    std::optional<std::uint64_t> maxFps;
    // Clear the player's progress (the store, the event-log queue, the caches), then play on.
    bool reset = false;
    bool reportJson = false;
    // --report jsonl: one JSON object per level played, as each ends.
    bool reportLevels = false;
    // With --autoplay: one of BotSkill::presetNames().
    std::string botSkill = "expert";
    engine::LogLevel consoleLogLevel = engine::LogLevel::Warning;

    // Fills `out` or returns false with a one-line message naming the offending flag or value.
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    // --help: the flags, then the sections below.
    static std::string usage();
    // The same as a manual page (troff, section 6): the flags and the same sections.
    static std::string manPage(std::string_view version);

    // What --help and the manual page say after the flags: each entry a term and what it means.
    struct HelpEntry {
        std::string term;
        std::string text;
    };
    struct HelpSection {
        std::string title;
        std::vector<HelpEntry> entries;
    };
    static std::vector<HelpSection> helpSections();

    // The ticks a run plays at most: --frames, else enough for --levels (the run ends when they
    // are played; this only guards against a stuck bot), else none: a window plays on until closed.
    std::optional<std::uint64_t> frameLimit() const;
    // The same for a headless run, which without either plays ten seconds.
    std::uint64_t headlessFrames() const;
};

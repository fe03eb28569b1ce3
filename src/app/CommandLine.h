#pragma once

#include "engine/platform/Log.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the program was asked to do. Parsing never exits: it returns an error line for main to
// print, so every bad flag is reported the same way.
struct CommandLine {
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
    bool reportJson = false;
    engine::LogLevel consoleLogLevel = engine::LogLevel::Warning;

    // Fills `out` or returns false with a one-line message naming the offending flag or value.
    static bool parse(const std::vector<std::string>& args, CommandLine& out, std::string& error);
    static std::string usage();
};

#include "app/CommandLine.h"

#include "app/BotSkill.h"
#include "app/ScreenOpener.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

static_assert(CommandLine::kMaxLevels * CommandLine::kTicksPerLevelAtMost <= CommandLine::kMaxFrames);

// Decimal digits only, inside [lo, hi]. CLI11's own conversion would also take "-5" (wrapped to
// 2^64 - 5), "0x10" and "010" (octal); the value is handed on in plain decimal so it reads as typed.
CLI::Validator wholeNumber(std::uint64_t lo, std::uint64_t hi) {
    return {[lo, hi](std::string& text) {
                std::uint64_t n = 0;
                const char* end = text.data() + text.size();
                const auto [stop, ec] = std::from_chars(text.data(), end, n);
                if (ec != std::errc() || stop != end || n < lo || n > hi) {
                    return fmt::format("needs a whole number from {} to {}, not '{}'", lo, hi, text);
                }
                text = std::to_string(n);
                return std::string();
            },
            "", "wholeNumber"};
}

const CLI::Validator kNonEmptyPath{
    [](std::string& text) { return text.empty() ? std::string("needs a non-empty path") : std::string(); }, "", "nonEmpty"};

void define(CLI::App& app, CommandLine& out) {
    app.add_flag("--headless", out.headless, "run without a window or sound device");
    app.add_option("--frames", out.frames, fmt::format("run N ticks (60 a second, N up to {}), then quit", CommandLine::kMaxFrames))
        ->type_name("N")
        ->transform(wholeNumber(0, CommandLine::kMaxFrames));
    CLI::Option* autoplay = app.add_flag("--autoplay", out.autoplay, "let the bot play");
    app.add_option("--levels", out.levels,
                   fmt::format("with --autoplay: quit after N runs of a track (1 to {})", CommandLine::kMaxLevels))
        ->type_name("N")
        ->transform(wholeNumber(1, CommandLine::kMaxLevels))
        ->needs(autoplay);
    app.add_option("--bot-skill", out.botSkill,
                   fmt::format("with --autoplay: how well the bot plays, {} (default expert); the --config file's \"bot\" "
                               "object sets each parameter",
                               fmt::join(BotSkill::presetNames(), ", ")))
        ->type_name("SKILL")
        ->check(CLI::IsMember(BotSkill::presetNames()).description(""))
        ->needs(autoplay);
    app.add_option("--seed", out.seed, "seed of the game's random source, any 64-bit number (default 1)")
        ->type_name("N")
        ->transform(wholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
    app.add_option("--data-dir", out.dataDir, "data folder (default $XDG_DATA_HOME/munchdash)")
        ->type_name("DIR")
        ->check(kNonEmptyPath);
    app.add_option("--screenshot", out.screenshot,
                   "save the last frame drawn as a PNG, then quit (60 ticks unless --frames); needs the window")
        ->type_name("FILE")
        ->check(kNonEmptyPath)
        ->excludes("--headless");
    app.add_option("--screen", out.screen,
                   fmt::format("open one screen directly, with a player's plausible progress seeded where the store has none: {}",
                               fmt::join(ScreenOpener::names(), ", ")))
        ->type_name("NAME")
        ->check(CLI::IsMember(ScreenOpener::names()).description(""));
    app.add_option("--config", out.config, "app settings (JSON) read after the data folder's munchdash.json")
        ->type_name("FILE")
        ->check(kNonEmptyPath);
    app.add_option_function<std::string>(
           "--report", [&out](const std::string& format) { (format == "json" ? out.reportJson : out.reportLevels) = true; },
           "on standard output: json, a JSON summary of the run; jsonl, one JSON object per level the bot played")
        ->type_name("json|jsonl")
        ->check(CLI::IsMember({"json", "jsonl"}).description(""));
    app.add_option_function<std::string>(
           "--log-level",
           [&out](const std::string& text) {
               if (!engine::parseLogLevel(text, out.consoleLogLevel)) {
                   throw CLI::ValidationError("--log-level", fmt::format("needs debug, info, warning, error or off, not '{}'", text));
               }
           },
           "standard-error log level: debug, info, warning, error, off")
        ->type_name("LEVEL");
    app.add_flag("--version", out.version, "show the version and exit");
}

}  // namespace

std::string CommandLine::usage() {
    CommandLine ignored;
    CLI::App app("Munch Dash: hold to run, drag to steer, eat to grow, and slap the boss at the end.", "munchdash");
    define(app, ignored);
    return app.help();
}

bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    CLI::App app("", "munchdash");
    define(app, out);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        out.help = true;
    } catch (const CLI::ParseError& e) {
        // The message quotes the value as typed, and a value may hold a line break.
        error = engine::escapeControls(e.what());
        return false;
    }
    if (out.reportLevels && !out.autoplay) {
        error = "--report jsonl: the levels are the bot's; needs --autoplay";
        return false;
    }
    return true;
}

std::optional<std::uint64_t> CommandLine::frameLimit() const {
    if (frames) return frames;
    // Bounded again here for a CommandLine filled in by code rather than parsed.
    if (levels) return std::min(*levels, kMaxLevels) * kTicksPerLevelAtMost;
    return std::nullopt;
}

std::uint64_t CommandLine::headlessFrames() const { return frameLimit().value_or(600); }

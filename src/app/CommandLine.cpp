/*
 * Turns the program's arguments into a filled CommandLine, and describes the same flags as help
 * text and as a troff page. One function declares the flags on a CLI11 app: parsing runs that app
 * over the arguments, while the two texts bind it to a throwaway CommandLine and only read the
 * declarations back, so a flag declared once shows up in all three. The options write through
 * references, so the CommandLine bound to an app must stay alive while that app parses. The
 * sections after the flags come from one list that both texts format in their own way.
 */
#include "app/CommandLine.h"

#include "app/BotSkill.h"
#include "app/ScreenOpener.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>

namespace {

// 100,000 levels of 7,200 ticks make 720,000,000, under the 1,000,000,000 that --frames takes, so
// a limit derived from --levels never exceeds one that could be typed.
static_assert(CommandLine::kMaxLevels * CommandLine::kTicksPerLevelAtMost <= CommandLine::kMaxFrames);

// Decimal digits only, inside [lo, hi]. CLI11's own conversion would also take "-5" (wrapped to
// 2^64 - 5), "0x10" and "010" (octal); the value is handed on in plain decimal so it reads as typed.
CLI::Validator wholeNumber(std::uint64_t lo, std::uint64_t hi) {
    // The text comes by reference because transform() lets a validator replace the value before
    // CLI11 converts it.
    return {[lo, hi](std::string& text) {
                std::uint64_t n = 0;
                const char* end = text.data() + text.size();
                // For an unsigned type from_chars takes no sign, blank or prefix. "0x10" reads 0
                // and stops at the x, short of the end; an empty text or a number past 64 bits
                // comes back as an error code.
                const auto [stop, ec] = std::from_chars(text.data(), end, n);
                if (ec != std::errc() || stop != end || n < lo || n > hi) {
                    return fmt::format("needs a whole number from {} to {}, not '{}'", lo, hi, text);
                }
                // "010" becomes "10" here, so the later conversion has no leading zero to take for
                // octal.
                text = std::to_string(n);
                // An empty string tells CLI11 that the value passed; any other text is the error
                // message.
                return std::string();
            },
            "", "wholeNumber"};
}

// The empty second argument is the validator's description, which CLI11 would otherwise add to the
// type shown in the help; the last one is only its name.
const CLI::Validator kNonEmptyPath{
    [](std::string& text) { return text.empty() ? std::string("needs a non-empty path") : std::string(); }, "", "nonEmpty"};

// An option that is not given leaves its member as it was, so the real defaults are the
// initializers in CommandLine. The defaults quoted in these texts are written by hand and must be
// changed along with them.
void define(CLI::App& app, CommandLine& out) {
    app.add_flag("--headless", out.headless, "run without a window or sound device");
    app.add_option("--frames", out.frames,
                   fmt::format("run N ticks (60 a second, N up to {}), then quit", CommandLine::kMaxFrames))
        ->type_name("N")
        ->transform(wholeNumber(0, CommandLine::kMaxFrames));
    // Kept so that the options below can name it in needs(), which makes CLI11 refuse them without
    // --autoplay.
    CLI::Option* autoplay = app.add_flag("--autoplay", out.autoplay, "let the bot play");
    app.add_option("--levels", out.levels,
                   fmt::format("with --autoplay: quit after N runs of a track (1 to {})", CommandLine::kMaxLevels))
        ->type_name("N")
        ->transform(wholeNumber(1, CommandLine::kMaxLevels))
        ->needs(autoplay);
    // The text already lists the presets, so the check's own description is emptied; it would
    // repeat the whole list beside SKILL.
    app.add_option("--bot-skill", out.botSkill,
                   fmt::format("with --autoplay: how well the bot plays, {} (default expert); the --config file's \"bot\" "
                               "object sets each parameter",
                               fmt::join(BotSkill::presetNames(), ", ")))
        ->type_name("SKILL")
        ->check(CLI::IsMember(BotSkill::presetNames()).description(""))
        ->needs(autoplay);
    // With the full range as bounds the comparison refuses nothing: 18446744073709551616, one too
    // many, already fails in from_chars.
    app.add_option("--seed", out.seed, "seed of the game's random source, any 64-bit number (default 1)")
        ->type_name("N")
        ->transform(wholeNumber(0, std::numeric_limits<std::uint64_t>::max()));
    app.add_option("--data-dir", out.dataDir, "data folder (default $XDG_DATA_HOME/munchdash)")
        ->type_name("DIR")
        ->check(kNonEmptyPath);
    // excludes() looks the flag up by name at once and throws if it is not there, so --headless
    // must be declared before this option and --max-fps.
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
    // Zero is a valid value here, and the optional member keeps it apart from a flag that was not
    // given.
    app.add_option("--max-fps", out.maxFps,
                   "draw at most N frames a second (default the display's refresh rate; 0, uncapped); needs the window")
        ->type_name("N")
        ->transform(wholeNumber(0, CommandLine::kMaxFramesPerSecond))
        ->excludes("--headless");
    app.add_flag("--reset", out.reset,
                 "clear the player's progress (coins, levels, upgrades, skins), the event-log queue and the caches, then play");
    app.add_option("--config", out.config, "app settings (JSON) read after the data folder's munchdash.json")
        ->type_name("FILE")
        ->check(kNonEmptyPath);
    // One flag sets one of two members. The check lets through only the two words, so whatever is
    // not "json" is "jsonl".
    app.add_option_function<std::string>(
           "--report", [&out](const std::string& format) { (format == "json" ? out.reportJson : out.reportLevels) = true; },
           "on standard output: json, a JSON summary of the run; jsonl, one JSON object per level the bot played")
        ->type_name("json|jsonl")
        ->check(CLI::IsMember({"json", "jsonl"}).description(""));
    app.add_option_function<std::string>(
           "--log-level",
           [&out](const std::string& text) {
               // ValidationError is a CLI11 ParseError, so throwing it from the callback takes the
               // same way out through parse() as any other bad value.
               if (!engine::parseLogLevel(text, out.consoleLogLevel)) {
                   throw CLI::ValidationError("--log-level",
                                              fmt::format("needs debug, info, warning, error or off, not '{}'", text));
               }
           },
           "standard-error log level: debug, info, warning, error, off")
        ->type_name("LEVEL");
    // This only sets a member and parsing goes on; --help is CLI11's own flag and reaches parse()
    // as an exception.
    app.add_flag("--version", out.version, "show the version and exit");
}

}  // namespace

constexpr const char* kSummary = "Munch Dash: hold to run, drag to steer, eat to grow, and slap the boss at the end.";

// The entries are plain text: usage() pads them into columns and manPage() escapes them, so no
// troff belongs here.
std::vector<CommandLine::HelpSection> CommandLine::helpSections() {
    return {
        {"Controls",
         {{"mouse or finger", "hold to run, drag left and right to steer, tap the buttons"},
          {"Space or Up, held", "run (Space presses the screen's main button where it has one)"},
          {"Left/Right or A/D", "steer while running"},
          {"Enter or Space", "press the screen's main button: start, continue, slap"},
          {"Escape or P", "pause and resume"},
          {"F11 or Alt+Enter", "fullscreen on and off"},
          {"F3", "show frames a second and the cost of a tick"},
          {"Ctrl+Q", "quit"},
          {"game controller", "left stick or d-pad steers, A runs and presses the main button, Start pauses"}}},
        {"Files",
         {{"$XDG_DATA_HOME/munchdash/", "the data folder (~/.local/share/munchdash unless --data-dir)"},
          {"  settings.sqlite", "the player's progress"},
          {"  munchdash.json", "app settings, read before --config"},
          {"  munchdash.log", "the log (munchdash.1.log and munchdash.2.log before it)"},
          {"  log.dat", "event-log records waiting to be sent"},
          {"  caches/, remote_config.json", "downloaded pictures and the remote configuration"},
          {"$XDG_CACHE_HOME/munchdash/programs/", "the window's compiled shaders (~/.cache/munchdash unless set)"},
          {"<prefix>/share/munchdash/", "the game's assets, beside <prefix>/bin"}}},
        {"Environment",
         {{"MUNCHDASH_ASSETS", "the assets folder, instead of <prefix>/share/munchdash"},
          {"XDG_DATA_HOME, XDG_CACHE_HOME", "where the data and cache folders go"},
          {"DISPLAY, WAYLAND_DISPLAY", "the display the window opens on"},
          {"LANG", "the country and language the game reports, unless the app settings name them"},
          {"SDL_AUDIODRIVER, SDL_VIDEODRIVER", "SDL's sound and video drivers"}}},
        {"Exit status",
         {{"0", "the run ended as asked, or the window was closed"},
          {"1",
           "the game could not start or save: no display, a data folder, store or settings file that cannot be "
           "used, a failed screenshot, or progress of a headless run that was not stored"},
          {"2", "a bad flag or value"}}},
    };
}

// The options need something to bind to, but nothing is parsed, so `ignored` just keeps its
// defaults.
std::string CommandLine::usage() {
    CommandLine ignored;
    CLI::App app(kSummary, "munchdash");
    define(app, ignored);
    std::string text = app.help();
    for (const HelpSection& section : helpSections()) {
        text += fmt::format("\n{}:\n", section.title);
        // The longest term, the compiled shaders' folder, has 35 characters. One past 36 would not
        // be cut but would push its text out of the column.
        for (const HelpEntry& entry : section.entries) text += fmt::format("  {:<36} {}\n", entry.term, entry.text);
    }
    return text;
}

namespace {

// Troff takes a line that starts with a dot or a quote as a request, and a backslash as an escape.
std::string roff(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\\') {
            // "\e" prints a backslash; doubling it is not the same, as troff may read the pair
            // again as an escape.
            out += "\\e";
        } else if (c == '-') {
            // A bare "-" may be set as a typographic hyphen; "\-" keeps the flags as they are
            // typed.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // "\&" prints nothing but takes the first place in the line, so ".x" becomes "\&.x" and is
    // read as text. Only the start of the whole string is guarded, so each text must be a single
    // line.
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

}  // namespace

// Values from the flags and entries go through roff(); the literal pieces carry their escapes
// already and must not be passed through it again.
std::string CommandLine::manPage(std::string_view version) {
    CommandLine ignored;
    CLI::App app(kSummary, "munchdash");
    define(app, ignored);
    std::string page = fmt::format(".TH MUNCHDASH 6 \"\" \"munchdash {}\" \"Games\"\n", roff(version));
    page += ".SH NAME\nmunchdash, munchdash\\-headless \\- a 3D runner: eat to grow, slap the boss\n";
    page += ".SH SYNOPSIS\n.B munchdash\n[\\fIOPTIONS\\fR]\n.br\n.B munchdash\\-headless \\-\\-headless\n[\\fIOPTIONS\\fR]\n";
    page += fmt::format(".SH DESCRIPTION\n{}\n", roff(kSummary));
    page += "munchdash\\-headless is the same program without window and sound card.\n";
    page += ".SH OPTIONS\n";
    // The list includes the help flag that CLI11 adds by itself.
    for (const CLI::Option* option : app.get_options()) {
        std::string names;
        // CLI11 stores names without their dashes, so they are put back: "h" and "help" become
        // "-h, --help", which roff() then escapes.
        for (const std::string& s : option->get_snames()) names += fmt::format("{}-{}", names.empty() ? "" : ", ", s);
        for (const std::string& l : option->get_lnames()) names += fmt::format("{}--{}", names.empty() ? "" : ", ", l);
        const std::string type = option->get_type_name();
        page += fmt::format(".TP\n.B {}{}\n{}\n", roff(names), type.empty() ? "" : " " + roff(type),
                            roff(option->get_description()));
    }
    for (const HelpSection& section : helpSections()) {
        std::string title = section.title;
        // The lambda takes an unsigned char because toupper() is undefined for a negative value.
        std::transform(title.begin(), title.end(), title.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        page += fmt::format(".SH {}\n", title);
        for (const HelpEntry& entry : section.entries)
            page += fmt::format(".TP\n.B {}\n{}\n", roff(entry.term), roff(entry.text));
    }
    return page;
}

// The arguments must come without the program's name, which would count as a stray one. On false
// `out` may already be partly filled, since the last check runs after CLI11 has written to it.
bool CommandLine::parse(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    CLI::App app("", "munchdash");
    define(app, out);
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its clause must come first, or --help would be
        // reported as an error.
        out.help = true;
    } catch (const CLI::ParseError& e) {
        // The message quotes the value as typed, and a value may hold a line break.
        error = engine::escapeControls(e.what());
        return false;
    }
    // Checked by hand because needs() would bind the whole --report flag, and "json" is allowed
    // without the bot.
    if (out.reportLevels && !out.autoplay) {
        error = "--report jsonl: the levels are the bot's; needs --autoplay";
        return false;
    }
    return true;
}

// The tests ask whether a value is set, not whether it is zero: --frames 0 gives a limit of 0, not
// none. --frames wins over --levels; --levels 3 alone gives 3 × 7,200 = 21,600 ticks.
std::optional<std::uint64_t> CommandLine::frameLimit() const {
    if (frames) return frames;
    // Bounded again here for a CommandLine filled in by code rather than parsed.
    if (levels) return std::min(*levels, kMaxLevels) * kTicksPerLevelAtMost;
    return std::nullopt;
}

// 600 ticks at 60 a second are the ten seconds; an explicit limit of 0 stays 0.
std::uint64_t CommandLine::headlessFrames() const { return frameLimit().value_or(600); }

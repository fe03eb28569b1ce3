/*
 * These tests drive the command line parser with argument lists that leave out the program's name,
 * and check the settings it fills in or the one-line error it gives. Tables of cases walk the
 * edges of each numeric range, where a value could wrap or change sign. The help text and the
 * manual page are generated as strings and searched, so that both keep naming the same flags and
 * sections. The last test skips parsing and sets fields directly, to check how frames and levels
 * turn into the length of a run.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(CommandLine, ReadsTheHeadlessRun) {
    CommandLine cmd;
    std::string error;
    ASSERT_TRUE(CommandLine::parse(
        {"--headless", "--frames", "120", "--report", "json", "--data-dir", "/tmp/x", "--seed", "9", "--log-level", "debug"}, cmd,
        error))
        << error;
    EXPECT_TRUE(cmd.headless);
    EXPECT_EQ(cmd.frames, 120U);
    EXPECT_TRUE(cmd.reportJson);
    EXPECT_EQ(cmd.dataDir->string(), "/tmp/x");
    EXPECT_EQ(cmd.seed, 9U);
    EXPECT_EQ(cmd.consoleLogLevel, engine::LogLevel::Debug);
}

TEST(CommandLine, ReadsTheBotsSkillAndTheReportOfEachLevel) {
    CommandLine cmd;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless", "--autoplay"}, cmd, error)) << error;
    // Without --bot-skill the parser leaves the name at expert.
    EXPECT_EQ(cmd.botSkill, "expert");
    ASSERT_TRUE(CommandLine::parse({"--headless", "--autoplay", "--bot-skill", "novice", "--report", "jsonl"}, cmd, error))
        << error;
    EXPECT_EQ(cmd.botSkill, "novice");
    // The two report forms set separate fields: jsonl turns on the report for each level and
    // leaves the single json report off.
    EXPECT_TRUE(cmd.reportLevels);
    EXPECT_FALSE(cmd.reportJson);
}

TEST(CommandLine, ReadsTheScreenshotRun) {
    CommandLine cmd;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--frames", "30", "--screenshot", "/tmp/menu.png"}, cmd, error)) << error;
    EXPECT_FALSE(cmd.headless);
    EXPECT_EQ(cmd.frames, 30U);
    EXPECT_EQ(cmd.screenshot->string(), "/tmp/menu.png");
    // Options that were not given stay empty, so callers can tell absent from any value that was
    // typed.
    EXPECT_FALSE(cmd.dataDir.has_value());
    EXPECT_FALSE(cmd.screen.has_value());
    ASSERT_TRUE(CommandLine::parse({"--screen", "bonus-gift", "--screenshot", "/tmp/gift.png"}, cmd, error)) << error;
    EXPECT_EQ(cmd.screen, "bonus-gift");
}

TEST(CommandLine, TakesEveryNumberInItsRangeAsTyped) {
    constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::vector<std::string> args;
        std::optional<std::uint64_t> frames;
        std::optional<std::uint64_t> levels;
        // Not optional, unlike the other two: when no --seed is typed the cases below expect 1.
        std::uint64_t seed;
    };
    // Each row gives the arguments and then the expected frames, levels and seed. An explicit 0
    // frames must come out as 0, not as an empty optional, and the rows at 1000000000 and 100000
    // show that both upper limits are themselves allowed.
    const Case cases[] = {
        {{"--frames", "0"}, 0, std::nullopt, 1},
        {{"--frames", "1000000000"}, CommandLine::kMaxFrames, std::nullopt, 1},
        {{"--frames=120"}, 120, std::nullopt, 1},
        // Decimal, never octal.
        {{"--frames", "010"}, 10, std::nullopt, 1},
        {{"--autoplay", "--levels", "100000"}, std::nullopt, CommandLine::kMaxLevels, 1},
        // A seed is any 64-bit pattern.
        {{"--seed", "0"}, std::nullopt, std::nullopt, 0},
        {{"--seed", "18446744073709551615"}, std::nullopt, std::nullopt, kTop},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        ASSERT_TRUE(CommandLine::parse(c.args, cmd, error)) << c.args[0] << ": " << error;
        EXPECT_EQ(cmd.frames, c.frames) << c.args[0];
        EXPECT_EQ(cmd.levels, c.levels) << c.args[0];
        EXPECT_EQ(cmd.seed, c.seed) << c.args[0];
    }
}

TEST(CommandLine, NamesTheFlagOrValueItRefuses) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Messages are matched as parts of the error. The large numbers probe 64-bit edges:
    // 9223372036854775807 is the top signed value, the next one would turn negative if read as
    // signed, 18446744073709551615 would become -1, and 18446744073709551616 no longer fits at
    // all. Each must be refused as out of range and not wrapped into it. The rows with two flags
    // check rules between options, such as --levels needing --autoplay.
    const Case cases[] = {
        {{"--fly"}, "The following argument was not expected: --fly"},
        {{"menu"}, "The following argument was not expected: menu"},
        {{"--frames"}, "--frames: 1 required N missing"},
        {{"--frames", "ten"}, "--frames: needs a whole number from 0 to 1000000000, not 'ten'"},
        {{"--frames", "-5"}, "not '-5'"},
        {{"--frames", "+5"}, "not '+5'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--frames", "0x10"}, "not '0x10'"},
        {{"--frames", "1000000001"}, "--frames: needs a whole number from 0 to 1000000000, not '1000000001'"},
        {{"--frames", "9223372036854775807"}, "--frames: needs a whole number from 0 to 1000000000"},
        {{"--frames", "9223372036854775808"}, "--frames: needs a whole number from 0 to 1000000000"},
        {{"--frames", "18446744073709551615"}, "--frames: needs a whole number from 0 to 1000000000"},
        {{"--frames", "99999999999999999999999"}, "not '99999999999999999999999'"},
        {{"--autoplay", "--levels", "0"}, "--levels: needs a whole number from 1 to 100000, not '0'"},
        {{"--autoplay", "--levels", "9223372036854775808"}, "--levels: needs a whole number from 1 to 100000"},
        {{"--autoplay", "--levels", "18446744073709551615"}, "--levels: needs a whole number from 1 to 100000"},
        {{"--seed", ""}, "--seed: needs a whole number from 0 to 18446744073709551615, not ''"},
        {{"--seed", "-1"}, "--seed: needs a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--seed", "18446744073709551616"}, "not '18446744073709551616'"},
        {{"--report", "xml"}, "--report: xml not in {json,jsonl}"},
        {{"--report", "jsonl"}, "--report jsonl: the levels are the bot's; needs --autoplay"},
        {{"--autoplay", "--bot-skill", "pro"}, "--bot-skill: pro not in {expert,average,novice}"},
        {{"--bot-skill", "novice"}, "--bot-skill requires --autoplay"},
        {{"--data-dir", ""}, "--data-dir: needs a non-empty path"},
        {{"--config", ""}, "--config: needs a non-empty path"},
        {{"--screenshot", ""}, "--screenshot: needs a non-empty path"},
        {{"--levels", "3"}, "--levels requires --autoplay"},
        {{"--screenshot", "a.png", "--headless"}, "--headless excludes --screenshot"},
        {{"--screen", "credits"},
         "--screen: credits not in {menu,run,super,battle,slap,boss-windup,boss-turn,flight,landing,victory,prize,defeat,lose,chest,bonus-jump,bonus-landing,surprise,bonus-gift,shop,settings,ad,inspector}"},
        {{"--log-level", "loud"}, "--log-level: needs debug, info, warning, error or off, not 'loud'"},
        {{"--max-fps", "1001"}, "--max-fps: needs a whole number from 0 to 1000, not '1001'"},
        {{"--max-fps", "-1"}, "--max-fps: needs a whole number from 0 to 1000, not '-1'"},
        {{"--max-fps", "0", "--headless"}, "--headless excludes --max-fps"},
        // A value is quoted with its control characters escaped: it cannot forge a line of its own.
        {{"--frames", "1\nmunchdash: forged"},
         "--frames: needs a whole number from 0 to 1000000000, not '1\\nmunchdash: forged'"},
        {{"--log-level", "off\r\x1b[2K"}, "not 'off\\r\\x1b[2K'"},
        {{"--bogus\nflag"}, "The following argument was not expected: --bogus\\nflag"},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, cmd, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // No byte below 0x20 may remain, which keeps the error on one line even when the argument
        // held a newline or an escape. The cast is needed where char is signed: a byte such as
        // 0xC3 would otherwise be negative and count as a control character.
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; }))
            << error;
    }
}

TEST(CommandLine, HelpListsEveryFlagAndItsRange) {
    for (const char* flag : {"--help", "-h"}) {
        // A new object for each spelling, so that help set by --help cannot make the -h round
        // pass.
        CommandLine cmd;
        std::string error;
        ASSERT_TRUE(CommandLine::parse({flag}, cmd, error)) << error;
        EXPECT_TRUE(cmd.help) << flag;
    }
    const std::string usage = CommandLine::usage();
    for (const char* text :
         {"Usage: munchdash [OPTIONS]", "-h,--help", "--headless", "--frames N", "N up to 1000000000", "--autoplay", "--levels N",
          "(1 to 100000)", "--seed N", "--data-dir DIR", "--screenshot FILE", "--config FILE", "--screen NAME",
          "bonus-landing, surprise, bonus-gift, shop, settings, ad", "--report json", "--log-level LEVEL", "--version"}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text << " in\n" << usage;
    }
}

TEST(CommandLine, ReadsTheFrameCapAndTheReset) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::uint64_t> maxFps;
        bool reset;
    };
    // Again 0 and absent must differ: --max-fps 0 is stored as 0, while an empty argument list
    // leaves the cap unset.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"--max-fps", "0"}, 0U, false},
        {{"--max-fps=144", "--reset"}, 144U, true},
        {{"--reset", "--headless", "--frames", "0"}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        ASSERT_TRUE(CommandLine::parse(c.args, cmd, error)) << error;
        // The whole list is printed because the first row has no arguments, so reading args[0] for
        // the message would be out of bounds.
        EXPECT_EQ(cmd.maxFps, c.maxFps) << testing::PrintToString(c.args);
        EXPECT_EQ(cmd.reset, c.reset) << testing::PrintToString(c.args);
    }
}

// --help ends with the controls, files, environment and exit statuses, and the manual page says
// the same: every flag and every entry of those sections in both.
TEST(CommandLine, HelpAndTheManualPageSayTheSame) {
    const std::string usage = CommandLine::usage();
    const std::string page = CommandLine::manPage("1.2.3");
    // Troff writes a hyphen as a minus sign.
    const auto inRoff = [](std::string text) {
        std::string out;
        // Turns --max-fps into \-\-max\-fps, the form in which the page is searched below.
        for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
        return out;
    };
    EXPECT_NE(page.find(".TH MUNCHDASH 6 \"\" \"munchdash 1.2.3\""), std::string::npos) << page;
    for (const char* flag :
         {"--help", "--headless", "--frames", "--autoplay", "--levels", "--bot-skill", "--seed", "--data-dir", "--screenshot",
          "--screen", "--max-fps", "--reset", "--config", "--report", "--log-level", "--version"}) {
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
        // Named on a ".B" line, after the short name where it has one, before its value's name.
        const std::string named = inRoff(flag);
        bool found = false;
        // Visits each line that starts with ".B ". The match begins at the newline before it, so
        // the line's text starts 4 characters later, and the next search from line + 1 moves on
        // past this match.
        for (std::size_t line = page.find("\n.B "); line != std::string::npos; line = page.find("\n.B ", line + 1)) {
            // The added space lets a flag at the very end of the line match the same way as one
            // followed by its value's name. Searching for the name plus a space also keeps
            // --screen from being found in a line about --screenshot.
            const std::string text = page.substr(line + 4, page.find('\n', line + 1) - line - 4) + " ";
            // A line reading "\-h, \-\-help " matches through the second test, since the long name
            // follows a comma; a flag without a short name matches at the start.
            found |= text.starts_with(named + " ") || text.find(", " + named + " ") != std::string::npos;
        }
        EXPECT_TRUE(found) << flag << " in\n" << page;
    }
    std::vector<std::string> titles;
    // Holds the position of the last thing found. It starts at --version in the flag list and
    // moves to each title in turn, so every section must come after the one before it.
    std::size_t after = usage.find("--version");
    for (const CommandLine::HelpSection& section : CommandLine::helpSections()) {
        titles.push_back(section.title);
        // The newlines on both sides make the title stand on a line of its own, so the same word
        // inside a sentence does not count.
        const std::size_t title = usage.find("\n" + section.title + ":\n");
        ASSERT_NE(title, std::string::npos) << section.title;
        EXPECT_GT(title, after) << section.title << " comes after the flags and the sections before it";
        after = title;
        std::string upper = section.title;
        // The parameter is unsigned char because std::toupper is undefined for negative values
        // other than EOF, which a signed char can hold.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        EXPECT_NE(page.find(".SH " + upper + "\n"), std::string::npos) << upper;
        for (const CommandLine::HelpEntry& entry : section.entries) {
            EXPECT_NE(usage.find(entry.term), std::string::npos) << entry.term;
            EXPECT_NE(usage.find(entry.text), std::string::npos) << entry.text;
            // On the page an entry is its term on a ".B" line with its text on the very next line,
            // both with hyphens escaped. Searching for the two joined checks that the text belongs
            // to this term.
            EXPECT_NE(page.find(".B " + inRoff(entry.term) + "\n" + inRoff(entry.text) + "\n"), std::string::npos) << entry.term;
        }
    }
    // Fixes the number of sections and their order, which the loop alone would not: it would pass
    // with an empty list.
    EXPECT_EQ(titles, (std::vector<std::string>{"Controls", "Files", "Environment", "Exit status"}));
    for (const char* needed :
         {"Escape or P", "F11 or Alt+Enter", "game controller", "MUNCHDASH_ASSETS", "settings.sqlite", "2"}) {
        EXPECT_NE(usage.find(needed), std::string::npos) << needed;
    }
}

// A line of the page that troff would take for a request of its own is made plain text.
TEST(CommandLine, TheManualPageEscapesWhatTroffWouldRead) {
    const std::string page = CommandLine::manPage(".evil\\");
    EXPECT_NE(page.find("\"munchdash \\&.evil\\e\""), std::string::npos) << page;
    std::size_t start = 0;
    while (start < page.size()) {
        const std::size_t end = page.find('\n', start);
        const std::string line = page.substr(start, end - start);
        if (!line.empty() && line.front() == '.') {
            // Takes the word after the dot. In ".TH MUNCHDASH" the space is at 3, so 2 characters
            // are taken, giving TH; a line without a space gives all that follows the dot.
            const std::string request = line.substr(1,
                                                    line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
            EXPECT_TRUE(request == "TH" || request == "SH" || request == "TP" || request == "B" || request == "br") << line;
        }
        // Steps over the newline, or to the end of the page when the last line has none, which
        // ends the loop.
        start = end == std::string::npos ? page.size() : end + 1;
    }
}

// A window plays on until closed unless told a number of frames or levels.
TEST(CommandLine, ARunPlaysFramesOrEnoughForItsLevels) {
    struct Case {
        std::optional<std::uint64_t> frames;
        std::optional<std::uint64_t> levels;
        std::uint64_t played;
        std::optional<std::uint64_t> windowed;
    };
    // The longest run that levels can ask for. The last row, with 9223372036854775808 levels,
    // expects this same figure: the count must be limited before it is multiplied, since the full
    // product would not fit in 64 bits.
    constexpr std::uint64_t kAllLevels = CommandLine::kMaxLevels * CommandLine::kTicksPerLevelAtMost;
    // The columns are frames, levels, then the expected headless and windowed lengths. With
    // neither given, a headless run stops at 600 while a window has no limit. Frames win over
    // levels, so 30 frames with 2 levels is 30; levels alone give their count times the ticks
    // allowed for each.
    const Case cases[] = {
        {std::nullopt, std::nullopt, 600, std::nullopt},
        {30, std::nullopt, 30, 30},
        {30, 2, 30, 30},
        {std::nullopt, 3, 3 * CommandLine::kTicksPerLevelAtMost, 3 * CommandLine::kTicksPerLevelAtMost},
        {std::nullopt, CommandLine::kMaxLevels, kAllLevels, kAllLevels},
        // Filled in by code past what parsing lets through: the guard stays bounded, never wraps.
        {std::nullopt, 9223372036854775808ULL, kAllLevels, kAllLevels},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        // Set directly and not parsed, because parsing refuses more than kMaxLevels and the last
        // row needs to go beyond it.
        cmd.frames = c.frames;
        cmd.levels = c.levels;
        EXPECT_EQ(cmd.headlessFrames(), c.played) << c.frames.value_or(0) << " " << c.levels.value_or(0);
        EXPECT_EQ(cmd.frameLimit(), c.windowed) << c.frames.value_or(0) << " " << c.levels.value_or(0);
    }
}

}  // namespace

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

TEST(CommandLine, ReadsTheHeadlessRun) {
    CommandLine cmd;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--headless", "--frames", "120", "--report", "json", "--data-dir", "/tmp/x", "--seed", "9",
                                    "--log-level", "debug"},
                                   cmd, error))
        << error;
    EXPECT_TRUE(cmd.headless);
    EXPECT_EQ(cmd.frames, 120U);
    EXPECT_TRUE(cmd.reportJson);
    EXPECT_EQ(cmd.dataDir->string(), "/tmp/x");
    EXPECT_EQ(cmd.seed, 9U);
    EXPECT_EQ(cmd.consoleLogLevel, engine::LogLevel::Debug);
}

TEST(CommandLine, ReadsTheScreenshotRun) {
    CommandLine cmd;
    std::string error;
    ASSERT_TRUE(CommandLine::parse({"--frames", "30", "--screenshot", "/tmp/menu.png"}, cmd, error)) << error;
    EXPECT_FALSE(cmd.headless);
    EXPECT_EQ(cmd.frames, 30U);
    EXPECT_EQ(cmd.screenshot->string(), "/tmp/menu.png");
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
        std::uint64_t seed;
    };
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
        {{"--report", "xml"}, "--report: xml not in {json}"},
        {{"--data-dir", ""}, "--data-dir: needs a non-empty path"},
        {{"--config", ""}, "--config: needs a non-empty path"},
        {{"--screenshot", ""}, "--screenshot: needs a non-empty path"},
        {{"--levels", "3"}, "--levels requires --autoplay"},
        {{"--screenshot", "a.png", "--headless"}, "--headless excludes --screenshot"},
        {{"--screen", "credits"}, "--screen: credits not in {menu,run,super,battle,slap,boss-windup,boss-turn,flight,landing,victory,prize,defeat,lose,chest,bonus-jump,bonus-landing,surprise,bonus-gift,shop,settings,ad}"},
        {{"--log-level", "loud"}, "--log-level: needs debug, info, warning, error or off, not 'loud'"},
        // A value is quoted with its control characters escaped: it cannot forge a line of its own.
        {{"--frames", "1\nmunchdash: forged"}, "--frames: needs a whole number from 0 to 1000000000, not '1\\nmunchdash: forged'"},
        {{"--log-level", "off\r\x1b[2K"}, "not 'off\\r\\x1b[2K'"},
        {{"--bogus\nflag"}, "The following argument was not expected: --bogus\\nflag"},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, cmd, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x20; })) << error;
    }
}

TEST(CommandLine, HelpListsEveryFlagAndItsRange) {
    for (const char* flag : {"--help", "-h"}) {
        CommandLine cmd;
        std::string error;
        ASSERT_TRUE(CommandLine::parse({flag}, cmd, error)) << error;
        EXPECT_TRUE(cmd.help) << flag;
    }
    const std::string usage = CommandLine::usage();
    for (const char* text : {"Usage: munchdash [OPTIONS]", "-h,--help", "--headless", "--frames N", "N up to 1000000000", "--autoplay", "--levels N",
                             "(1 to 100000)", "--seed N", "--data-dir DIR", "--screenshot FILE", "--config FILE",
                             "--screen NAME", "bonus-landing, surprise, bonus-gift, shop, settings, ad",
                             "--report json", "--log-level LEVEL", "--version"}) {
        EXPECT_NE(usage.find(text), std::string::npos) << text << " in\n" << usage;
    }
}

TEST(CommandLine, AHeadlessRunPlaysFramesOrEnoughForItsLevels) {
    struct Case {
        std::optional<std::uint64_t> frames;
        std::optional<std::uint64_t> levels;
        std::uint64_t played;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, 600},
        {30, std::nullopt, 30},
        {30, 2, 30},
        {std::nullopt, 3, 3 * CommandLine::kTicksPerLevelAtMost},
        {std::nullopt, CommandLine::kMaxLevels, CommandLine::kMaxLevels * CommandLine::kTicksPerLevelAtMost},
        // Filled in by code past what parsing lets through: the guard stays bounded, never wraps.
        {std::nullopt, 9223372036854775808ULL, CommandLine::kMaxLevels * CommandLine::kTicksPerLevelAtMost},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        cmd.frames = c.frames;
        cmd.levels = c.levels;
        EXPECT_EQ(cmd.headlessFrames(), c.played) << c.frames.value_or(0) << " " << c.levels.value_or(0);
    }
}

}  // namespace

#include "app/CommandLine.h"

#include <gtest/gtest.h>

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
}

TEST(CommandLine, NamesTheFlagOrValueItRefuses) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--fly"}, "unknown option '--fly'"},
        {{"--frames"}, "option '--frames' needs a value"},
        {{"--frames", "ten"}, "option '--frames' needs a whole number of 0 or more, not 'ten'"},
        {{"--frames", "-5"}, "not '-5'"},
        {{"--frames", "12x"}, "not '12x'"},
        {{"--frames", "99999999999999999999999"}, "not '99999999999999999999999'"},
        {{"--seed", ""}, "option '--seed' needs a whole number"},
        {{"--report", "xml"}, "option '--report' knows only 'json', not 'xml'"},
        {{"--data-dir", ""}, "option '--data-dir' needs a non-empty path"},
        {{"--config", ""}, "option '--config' needs a non-empty path"},
        {{"--levels", "3"}, "option '--levels' counts the bot's runs and needs --autoplay"},
        {{"--screenshot", ""}, "option '--screenshot' needs a non-empty path"},
        {{"--screenshot", "a.png", "--headless"}, "option '--screenshot' needs the window and cannot be used with --headless"},
        {{"--log-level", "loud"}, "option '--log-level' needs debug, info, warning, error or off, not 'loud'"},
    };
    for (const Case& c : cases) {
        CommandLine cmd;
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, cmd, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace

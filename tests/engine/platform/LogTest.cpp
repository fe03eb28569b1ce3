/*
 * Writes lines through the process-wide log and checks what reaches the file, a sink and the heap.
 * Each test gets a log file in a folder of its own, opened before it and closed after it, with the
 * console level changed and put back because that setting is shared by all tests. A test that
 * reads the file closes the log first, so that every line is on disk; the close after the test
 * then finds it closed already.
 */
#include "engine/platform/Log.h"
#include "support/AllocationCounter.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> fileLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The file log of one test, with nothing on standard error; the settings are put back afterwards.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setConsoleLevel(LogLevel::Off);
        ASSERT_TRUE(Log::openFile(file_));
    }
    void TearDown() override {
        Log::closeFile();
        Log::setConsoleLevel(LogLevel::Warning);
    }

    TempDir dir_;
    // Declared after dir_, whose path it is built from; members are initialised in the order they
    // are declared.
    fs::path file_ = dir_.path() / "munchdash.log";
};

TEST_F(LogTest, WritesEveryLevelToTheFileAndMarksTheServiceChannel) {
    // Comes out at debug level with the channel's name before the message, which also shows that
    // the file takes debug lines while the console is off.
    Log::sdk("showFull where={}", "EndLevel");
    Log::error("Could not store preference value");
    Log::closeFile();
    const auto lines = fileLines(file_);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_TRUE(lines[0].ends_with(" [debug] mysdk: showFull where=EndLevel")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(" [error] Could not store preference value")) << lines[1];
}

TEST_F(LogTest, ControlCharactersAreEscapedSoOutsideTextCannotForgeALine) {
    // A line break becomes the two characters \n, and other control bytes a hex form such as \x1b.
    // Bytes of UTF-8 text and a lone backslash stay as they are. The NUL case gives its length, 8,
    // because a string built from the bare literal would end at "nul".
    const std::pair<std::string, std::string> cases[] = {
        {"not opening 'https://a.example/\n2030-01-01T00:00:00.000Z [info] forged'",
         "not opening 'https://a.example/\\n2030-01-01T00:00:00.000Z [info] forged'"},
        {"cr\rtab\t", "cr\\rtab\\t"},
        {"colour \x1b[31mred", "colour \\x1b[31mred"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"Grüße, 世界 🍔 and a \\ stay", "Grüße, 世界 🍔 and a \\ stay"},
    };
    std::vector<std::string> seen;
    // The sink gets the escaped message alone, without the time and level that the file puts
    // before it. It holds a reference to seen, so it is removed before that vector goes away.
    const int sink = Log::addSink([&](LogLevel, std::string_view line) { seen.emplace_back(line); });
    for (const auto& [text, escaped] : cases) Log::warning("{}", text);
    Log::removeSink(sink);
    Log::closeFile();

    const auto lines = fileLines(file_);
    ASSERT_EQ(lines.size(), std::size(cases));
    ASSERT_EQ(seen.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i], cases[i].second);
        // The same escaping, for messages shown elsewhere than the log.
        EXPECT_EQ(engine::escapeControls(cases[i].first), cases[i].second);
        EXPECT_TRUE(lines[i].ends_with(" [warning] " + cases[i].second)) << lines[i];
    }
}

TEST_F(LogTest, TheFileIsRotatedAtItsSizeKeepingTwoOlderOnes) {
    // The file opened by SetUp has to be let go before its contents are replaced from outside the
    // log.
    Log::closeFile();
    // What many earlier runs left behind.
    std::ofstream(file_) << std::string(Log::kMaxFileBytes * 5 / 2, 'x') << '\n';
    ASSERT_TRUE(Log::openFile(file_));
    const std::string filler(200, 'y');
    // Each line is longer than its 200 bytes of filler, so this writes more than four full files.
    // At least five are needed to hold that, of which three remain, and the oversized one from
    // before is no longer among them.
    const std::size_t count = 4 * Log::kMaxFileBytes / filler.size();
    for (std::size_t i = 0; i < count; ++i) Log::info("{} {}", i, filler);
    Log::closeFile();

    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path())) {
        names.push_back(entry.path().filename().string());
        EXPECT_LE(entry.file_size(), Log::kMaxFileBytes) << names.back();
    }
    // A directory is listed in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"munchdash.1.log", "munchdash.2.log", "munchdash.log"}));
    const auto lines = fileLines(file_);
    ASSERT_FALSE(lines.empty());
    // The newest line has to be in the file without a number; the numbered ones hold older lines.
    EXPECT_TRUE(lines.back().ends_with(fmt::format(" {} {}", count - 1, filler)));
}

// Ad, resource and store lines are logged in play, where a tick allocates nothing. spdlog formats
// a line in a buffer of 250 bytes and takes the heap only past that; the longest lines the game
// logs in play, resource records, stay below it even with large balances.
TEST_F(LogTest, LinesLoggedInPlayAllocateNothing) {
    // Lets the error line below through to the console too, so that path is counted as well, while
    // the warning goes only to the file.
    Log::setConsoleLevel(LogLevel::Error);
    // Has to stay before the counting scope, or one-time set-up would be counted as a cost of
    // every line.
    Log::sdk("the first line may set up what the next ones reuse");
    allocation_counter::Scope scope;
    Log::sdk("showFull where={} level={}", "EndLevel", 12);
    // Doubled braces stand for literal ones in a format string; only the single pairs take
    // arguments.
    Log::sdk(
        "event log logResource: {{\"level\":{},\"flowType\":\"source\",\"itemType\":\"gold\",\"itemId\":1,"
        "\"currency\":\"gold\",\"amount\":{},\"valueBefore\":{},\"valueAfter\":{},\"dictionaryDetail\":\"{}\"}}",
        1234, 12345, 9999999, 10012344, "EndLevelLose");
    // The line break makes this message go through escaping, which must not allocate either.
    Log::warning("not opening '{}'", "https://a.example/\nforged");
    Log::error("Could not store preference value (key '{}': {})", "game_res_gold", "database is locked");
    EXPECT_EQ(scope.allocations(), 0);
}

}  // namespace
}  // namespace engine

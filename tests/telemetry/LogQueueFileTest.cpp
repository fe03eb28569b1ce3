#include "telemetry/LogQueueFile.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Myapi::LogQueueFile;

// Binary mode keeps line ends as written. A file that cannot be opened gives "", so comparing with
// "" does not tell a missing file from an empty one.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

LogQueueFile opened(const std::filesystem::path& path) {
    LogQueueFile file(path);
    std::string error;
    bool torn = false;
    EXPECT_EQ(file.open(error, torn), LogQueueFile::Opened::Ready) << error;
    return file;
}

TEST(LogQueueFile, AppendsWholeLinesReadsThemByOffsetAndKeepsTheTailOnCompaction) {
    TempDir dir;
    LogQueueFile file = opened(dir.path() / "log.dat");
    std::string error;
    std::uint64_t offsets[3] = {};
    const char* lines[] = {"a", "bb", "ccc"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(file.append(lines[i], offsets[i], error)) << error;
    EXPECT_EQ(readAll(file.path()), "a\nbb\nccc\n");
    EXPECT_EQ(offsets[2], 5U);
    std::string line;
    std::uint64_t next = 0;
    ASSERT_EQ(file.readLine(offsets[1], line, next), LogQueueFile::Read::Line);
    EXPECT_EQ(line, "bb");
    EXPECT_EQ(next, offsets[2]);
    EXPECT_TRUE(file.startsLine(offsets[1]));
    EXPECT_FALSE(file.startsLine(offsets[1] + 1));
    ASSERT_TRUE(file.compact(offsets[1], error)) << error;
    EXPECT_EQ(readAll(file.path()), "bb\nccc\n");
    std::uint64_t at = 0;
    ASSERT_TRUE(file.append("d", at, error)) << error;
    EXPECT_EQ(readAll(file.path()), "bb\nccc\nd\n");
    // A line appended since the size was looked at keeps the file from being emptied.
    EXPECT_FALSE(file.truncate(at, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(readAll(file.path()), "bb\nccc\nd\n");
    // The head goes with the lines it spoke of: the next line appended is not one it names.
    LogQueueFile::Head head;
    head.offset = at;
    head.done.push_back(0);
    ASSERT_TRUE(file.writeHead(head, error)) << error;
    ASSERT_TRUE(file.truncate(file.size(), error)) << error;
    EXPECT_EQ(readAll(file.path()), "");
    EXPECT_FALSE(std::filesystem::exists(file.headPath()));
    EXPECT_EQ(file.readLine(0, line, next), LogQueueFile::Read::End);
}

// The game's thread appends only once the writer has opened the file and let it in (knowing where
// the lines it loads end), and is told which opening took the line and where.
TEST(LogQueueFile, TheGamesThreadAppendsOnlyOnceTheWriterLetsItIn) {
    TempDir dir;
    LogQueueFile file(dir.path() / "log.dat");
    LogQueueFile::Place place;
    EXPECT_FALSE(file.tryAppend("early", place));
    std::string error;
    bool torn = false;
    ASSERT_EQ(file.open(error, torn), LogQueueFile::Opened::Ready) << error;
    EXPECT_FALSE(file.tryAppend("before the writer lets it in", place));
    file.acceptAppends();
    ASSERT_TRUE(file.tryAppend("a", place));
    EXPECT_EQ(place.generation, file.generation());
    EXPECT_EQ(place.offset, 0U);
    ASSERT_TRUE(file.tryAppend("b", place));
    EXPECT_EQ(place.offset, 2U);
    // After a cut, the place says which layout of the file its offset belongs to.
    ASSERT_TRUE(file.compact(2, error)) << error;
    ASSERT_TRUE(file.tryAppend("c", place));
    EXPECT_EQ(place.offset, 2U);
    EXPECT_EQ(place.cuts, 1U);
    EXPECT_EQ(file.cuts(), 1U);
    ASSERT_EQ(file.open(error, torn), LogQueueFile::Opened::Ready) << error;
    EXPECT_FALSE(file.tryAppend("once opened again", place));
    EXPECT_NE(place.generation, file.generation());
    EXPECT_EQ(file.cuts(), 0U);
    EXPECT_EQ(readAll(file.path()), "b\nc\n");
}

// A power cut in the middle of an append leaves a line without its end; the next append would be
// glued to it, and both lost.
TEST(LogQueueFile, ALineCutShortAtTheEndIsCutOffAtOpen) {
    TempDir dir;
    std::ofstream(dir.path() / "log.dat", std::ios::binary) << "whole\ncut sh";
    LogQueueFile file(dir.path() / "log.dat");
    std::string error;
    bool torn = false;
    ASSERT_EQ(file.open(error, torn), LogQueueFile::Opened::Ready) << error;
    EXPECT_TRUE(torn);
    EXPECT_EQ(readAll(file.path()), "whole\n");
}

TEST(LogQueueFile, ALineLongerThanARecordIsSkippedWhole) {
    TempDir dir;
    LogQueueFile file = opened(dir.path() / "log.dat");
    std::string error;
    std::uint64_t at = 0;
    ASSERT_TRUE(file.append(std::string(LogQueueFile::kMaxLineBytes + 10, 'x'), at, error));
    std::uint64_t after = 0;
    ASSERT_TRUE(file.append("ok", after, error));
    std::string line;
    std::uint64_t next = 0;
    EXPECT_EQ(file.readLine(0, line, next), LogQueueFile::Read::TooLong);
    EXPECT_EQ(next, after);
    EXPECT_EQ(file.readLine(next, line, next), LogQueueFile::Read::Line);
    EXPECT_EQ(line, "ok");
}

// Compacted in place, a queue whose new text cannot all be written (a full disk, a process killed
// on the way) would be left cut short, and with it every record after the cut.
TEST(LogQueueFile, ACompactionThatCannotFinishLeavesTheOldQueueWhole) {
    TempDir dir;
    LogQueueFile file = opened(dir.path() / "log.dat");
    const std::string old(400, 'o');
    std::string error;
    std::uint64_t at = 0;
    ASSERT_TRUE(file.append(old, at, error)) << error;
    ASSERT_TRUE(file.append(old, at, error)) << error;
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(file.compact(at, error));
    }
    EXPECT_EQ(readAll(file.path()), old + "\n" + old + "\n");
}

TEST(LogQueueFile, TheHeadRoundTripsAndADamagedOneIsRefused) {
    TempDir dir;
    const LogQueueFile file(dir.path() / "log.dat");
    LogQueueFile::Head head;
    std::string error;
    ASSERT_TRUE(file.readHead(head, error));
    EXPECT_TRUE(head.empty());
    head.offset = 120;
    head.tries = {{120, 3}, {180, 1}};
    head.done = {240};
    ASSERT_TRUE(file.writeHead(head, error)) << error;
    EXPECT_EQ(readAll(file.headPath()), "head 120\ntries 120 3\ntries 180 1\ndone 240\n");
    LogQueueFile::Head back;
    ASSERT_TRUE(file.readHead(back, error));
    EXPECT_EQ(back.toString(), head.toString());
    ASSERT_TRUE(file.writeHead({}, error));
    EXPECT_FALSE(std::filesystem::exists(file.headPath()));
    const char* damaged[] = {"head x\n", "tries 1 2\n", "head 1\nhead 2\n", "head 1", "head 1\nmore 2\n"};
    for (const char* text : damaged) {
        std::ofstream(file.headPath(), std::ios::binary) << text;
        EXPECT_FALSE(file.readHead(back, error)) << text;
    }
}

// Whoever could plant a link where the queue or its head stands would have the game write to the
// link's target.
TEST(LogQueueFile, NeitherFileIsReachedThroughALink) {
    TempDir dir;
    const auto target = dir.path() / "target";
    std::ofstream(target) << "head 0\n";
    std::filesystem::create_symlink(target, dir.path() / "log.dat");
    std::filesystem::create_symlink(target, dir.path() / "log.dat.head");
    LogQueueFile file(dir.path() / "log.dat");
    LogQueueFile::Head head;
    std::string error;
    EXPECT_FALSE(file.readHead(head, error));
    bool torn = false;
    ASSERT_EQ(file.open(error, torn), LogQueueFile::Opened::Ready) << error;
    std::uint64_t at = 0;
    ASSERT_TRUE(file.append("line", at, error));
    head.offset = 5;
    ASSERT_TRUE(file.writeHead(head, error));
    EXPECT_EQ(readAll(target), "head 0\n");
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "log.dat"));
    EXPECT_FALSE(std::filesystem::is_symlink(dir.path() / "log.dat.head"));
}

TEST(LogQueueFile, WithoutAFolderTheQueueIsKeptInMemoryAndBounded) {
    LogQueueFile file = opened(std::filesystem::path());
    std::string error;
    std::uint64_t at = 0;
    ASSERT_TRUE(file.append("a", at, error));
    std::string line;
    std::uint64_t next = 0;
    ASSERT_EQ(file.readLine(0, line, next), LogQueueFile::Read::Line);
    EXPECT_EQ(line, "a");
    const std::string big(LogQueueFile::kMemoryBytes, 'x');
    EXPECT_FALSE(file.append(big, at, error));
}

}  // namespace

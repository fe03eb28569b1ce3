/*
 * Checks a queue file on disk that holds one record per line. Lines are added with append,
 * replaced as a whole with rewrite and taken back with read, while the raw bytes are compared
 * separately so that a fault shared by writer and reader still shows. A rewrite is also made to
 * fail midway, to prove that the old text survives it and that no side file stays behind.
 */
#include "telemetry/LogQueueFile.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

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

// Lets writes past `bytes` fail (as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with
        // an error the code can report.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = before_;
        // Lowering just the soft limit lets the destructor raise it again without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        // The limit goes back before the signal handler, so no write can meet the low limit with
        // the default action restored.
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

TEST(LogQueueFile, AppendsWholeLinesAndRewritesBesideTheQueue) {
    TempDir dir;
    const LogQueueFile file(dir.path() / "log.dat");
    std::string error;
    ASSERT_TRUE(file.append("a", error)) << error;
    ASSERT_TRUE(file.append("b", error)) << error;
    EXPECT_EQ(readAll(file.path()), "a\nb\n");
    ASSERT_TRUE(file.rewrite({"c", "d", "e"}, error)) << error;
    EXPECT_EQ(readAll(file.path()), "c\nd\ne\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "log.dat.new"));
    LogQueueFile::Contents contents;
    bool exists = false;
    ASSERT_TRUE(file.read(contents, exists, error));
    EXPECT_TRUE(exists);
    EXPECT_EQ(contents.lines, (std::vector<std::string>{"c", "d", "e"}));
    EXPECT_FALSE(contents.tornTail);
}

// Rewritten in place, a queue whose new text cannot all be written (a full disk, a process killed
// on the way) would be left cut short, and with it every record after the cut.
TEST(LogQueueFile, ARewriteThatCannotFinishLeavesTheOldQueueWhole) {
    TempDir dir;
    const LogQueueFile file(dir.path() / "log.dat");
    const std::string old(400, 'o');
    std::string error;
    ASSERT_TRUE(file.append(old, error)) << error;
    {
        // The new text needs 301 bytes with its line end, so it fails at 100. The limit ends with
        // this block, before the file is read back.
        const FileSizeLimit limit(100);
        EXPECT_FALSE(file.rewrite({std::string(300, 'n')}, error));
    }
    EXPECT_EQ(readAll(file.path()), old + "\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "log.dat.new"));
}

TEST(LogQueueFile, WithoutAFolderNothingIsKeptOnDisk) {
    const LogQueueFile file{std::filesystem::path()};
    std::string error;
    EXPECT_TRUE(file.append("a", error));
    EXPECT_TRUE(file.rewrite({"a"}, error));
    LogQueueFile::Contents contents;
    // Starts as true so that the check below proves read() set it to false.
    bool exists = true;
    EXPECT_TRUE(file.read(contents, exists, error));
    EXPECT_FALSE(exists);
}

}  // namespace

/*
 * Checks on a real file system that files and folders come out with private modes and that a
 * symbolic link in their place is not written through. Each test works in a temporary folder,
 * plants a link, a wide mode or a wrong kind of entry there, calls one of the functions and looks
 * at what is left on disk. The helpers read contents and modes independently of the code under
 * test.
 */
#include "engine/platform/PrivateFile.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t modeOf(const fs::path& file) {
    // lstat describes a link itself and not its target, so a link left in place fails the
    // regular-file and directory checks below. If the call fails, the zeroed struct gives a mode
    // of 0.
    struct stat info {};
    EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
    return info.st_mode;
}

// Every way the game writes a file of its own, each met by a link planted where the file goes.
TEST(PrivateFile, AWriteThroughAPlantedLinkReachesOnlyAFreshPrivateFile) {
    struct Case {
        const char* name;
        std::function<bool(const fs::path&)> write;
    };
    const Case cases[] = {
        {"append",
         [](const fs::path& file) {
             const int fd = engine::openPrivateFile(file, O_WRONLY | O_APPEND | O_CREAT);
             // The result is worked out before the close, and a failed open never reaches the
             // write.
             const bool ok = fd >= 0 && ::write(fd, "mine\n", 5) == 5;
             if (fd >= 0) ::close(fd);
             return ok;
         }},
        {"replace",
         [](const fs::path& file) {
             std::string error;
             return engine::replacePrivateFile(file, "mine\n", error);
         }},
        {"prepare for a library",
         [](const fs::path& file) {
             std::string error;
             // The stream below opens the file by its path and would follow a link, so the link
             // must be gone by the time this returns.
             if (!engine::preparePrivateFile(file, error)) return false;
             // The temporary stream is flushed and closed at the end of this statement, so the
             // text is on disk when the checks read it.
             std::ofstream(file, std::ios::app) << "mine\n";
             return true;
         }},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so the link put aside gets the number 1 each time.
        TempDir dir;
        const fs::path outside = dir.path() / "outside.txt";
        std::ofstream(outside) << "someone else's\n";
        const fs::path file = dir.path() / "data.txt";
        fs::create_symlink(outside, file);
        LogCapture log;
        ASSERT_TRUE(c.write(file)) << c.name;
        // The link's target keeps its text, which shows that nothing was written through the link.
        EXPECT_EQ(contents(outside), "someone else's\n") << c.name;
        EXPECT_TRUE(S_ISREG(modeOf(file))) << c.name;
        EXPECT_EQ(modeOf(file) & 0777, engine::kPrivateFileMode) << c.name;
        EXPECT_EQ(contents(file), "mine\n") << c.name;
        // The link is kept aside, and the one reading the log hears where it went.
        const fs::path aside = dir.path() / "data.txt.unusable-1";
        EXPECT_TRUE(fs::is_symlink(aside)) << c.name;
        EXPECT_TRUE(log.contains("was a symbolic link")) << c.name;
    }
}

TEST(PrivateFile, AReplacedFileIsWholeAndPrivateAndLeavesNothingBeside) {
    TempDir dir;
    const fs::path file = dir.path() / "kept.json";
    std::ofstream(file) << "old";
    ::chmod(file.c_str(), 0644);
    std::string error;
    ASSERT_TRUE(engine::replacePrivateFile(file, "new", error)) << error;
    EXPECT_EQ(contents(file), "new");
    EXPECT_EQ(modeOf(file) & 0777, engine::kPrivateFileMode);
    // One entry means that no helper file stays beside the finished one.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);

    // A folder that takes no file leaves the old one as it was, and says why.
    ::chmod(dir.path().c_str(), 0500);
    // Root may write whatever the mode says, so the failure expected below would not happen.
    if (::access(dir.path().c_str(), W_OK) == 0) GTEST_SKIP() << "root writes into a read-only folder";
    EXPECT_FALSE(engine::replacePrivateFile(file, "newer", error));
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(contents(file), "new");
    ::chmod(dir.path().c_str(), 0700);
}

TEST(PrivateFile, FoldersAreMadePrivateAndALinkInsteadOfOneGoesAside) {
    TempDir dir;
    std::string error;
    // Neither level exists yet, so the call has to make the parent too.
    const fs::path made = dir.path() / "parent" / "made";
    ASSERT_TRUE(engine::preparePrivateFolder(made, "folder", error)) << error;
    EXPECT_EQ(modeOf(made) & 0777, engine::kPrivateFolderMode);

    const fs::path wide = dir.path() / "wide";
    fs::create_directory(wide);
    ::chmod(wide.c_str(), 0755);
    // A folder that already exists is accepted, and its mode is narrowed from 0755.
    ASSERT_TRUE(engine::preparePrivateFolder(wide, "folder", error)) << error;
    EXPECT_EQ(modeOf(wide) & 0777, engine::kPrivateFolderMode);

    // The data folder itself may be a link the player made to put it on another disk.
    const fs::path link = dir.path() / "link";
    fs::create_directory_symlink(wide, link);
    // This call has to come first: it leaves the link in place, while the one for the cache
    // folder, without Follow, moves it aside and makes a real folder under its name.
    EXPECT_TRUE(engine::preparePrivateFolder(link, "data folder", error, engine::FinalLink::Follow)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(engine::preparePrivateFolder(link, "cache folder", error)) << error;
    EXPECT_TRUE(S_ISDIR(modeOf(link)));
    EXPECT_EQ(modeOf(link) & 0777, engine::kPrivateFolderMode);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.unusable-1"));

    std::ofstream(dir.path() / "file") << "x";
    EXPECT_FALSE(engine::preparePrivateFolder(dir.path() / "file", "folder", error));
    // The second argument serves as the first word of the message, followed by the full path.
    EXPECT_EQ(error, "folder " + (dir.path() / "file").string() + " is not a directory");
}

TEST(PrivateFile, AReadOfTheGamesOwnFileRefusesALink) {
    TempDir dir;
    std::ofstream(dir.path() / "real") << "text";
    fs::create_symlink(dir.path() / "real", dir.path() / "link");
    std::string text;
    std::string error;
    // The same arguments succeed on the target itself, so the link alone is the cause of the
    // refusal. This error carries no path, unlike the one for folders.
    EXPECT_FALSE(engine::readRegularFile(dir.path() / "link", text, error, 64, engine::FinalLink::Refuse));
    EXPECT_EQ(error, "is a symbolic link");
    EXPECT_TRUE(engine::readRegularFile(dir.path() / "real", text, error, 64, engine::FinalLink::Refuse)) << error;
}

}  // namespace

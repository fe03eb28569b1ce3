/*
 * These tests run the real program against a small mounted disk that is filled on purpose, and
 * judge it from outside by its exit status, its standard error and a screenshot. One fills the
 * disk completely before a start, the others leave just enough room for it to run out during play.
 * Each needs the disk to be mounted before it is filled, and is skipped with the reason when
 * mounting fails.
 */
#include "support/ProgramPath.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"
#include "support/WindowShot.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// comparison and not as an error here.
std::string readAll(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos) found.push_back(line);
    }
    return found;
}

// The headless program on `data`, its standard error in `said`; the exit status.
int runHeadless(const fs::path& data, const std::string& arguments, const fs::path& said) {
    // The paths are in single quotes so that spaces in them do not split them, while the arguments
    // are left bare so that the shell does split them. The redirection empties the file first, so
    // it holds only the latest run's messages.
    const std::string command = fmt::format("'{}' --headless {} --data-dir '{}' >/dev/null 2>'{}'",
                                            headlessProgramPath().string(), arguments, data.string(), said.string());
    const int raw = std::system(command.c_str());
    // A program ended by a signal gives -1, which no exit status can equal as those run from 0 to
    // 255.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A fresh start writes some 50 KiB of settings and a 32 KiB index beside them in its first
// second: with this much room at start, the disk fills while the game plays.
constexpr std::size_t kRoomThatFillsInPlay = 72 * 1024;

TEST(FullDisk, AStartOnAFullDiskIsRefusedWithTheReasonOnOneLine) {
    TempDir dir;
    // A disk of 1 MiB. It is declared after the folder that contains it, so it is destroyed first.
    SmallDisk disk(dir.path() / "data", 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    const fs::path said = dir.path() / "stderr.txt";
    // This run has room and must succeed, so that a settings store exists by the time the disk is
    // filled.
    ASSERT_EQ(runHeadless(disk.folder(), "--frames 1", said), 0) << readAll(said);
    const fs::path store = disk.folder() / "settings.sqlite";
    const std::string before = readAll(store);
    ASSERT_TRUE(disk.fill());

    EXPECT_EQ(runHeadless(disk.folder(), "--autoplay --levels 1", said), 1);
    EXPECT_EQ(readAll(said), "munchdash: cannot open the settings store: settings file " + store.string() +
                                 " cannot be written (the disk is full)\n");
    // The refused start must leave the store's bytes exactly as the first run wrote them.
    EXPECT_EQ(readAll(store), before);
}

TEST(FullDisk, AHeadlessRunWhoseDiskFillsPlaysOnWarnsOnceAndEndsWithStatus1) {
    TempDir dir;
    SmallDisk disk(dir.path() / "data", 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    // 72 KiB is less than the 50 and 32 KiB together, so the start succeeds and a later write
    // fails.
    ASSERT_TRUE(disk.fill(kRoomThatFillsInPlay));
    const fs::path said = dir.path() / "stderr.txt";

    EXPECT_EQ(runHeadless(disk.folder(), "--autoplay --levels 2", said), 1);
    const std::string text = readAll(said);
    const auto kept = linesWith(text, "Could not store preference value");
    // Exactly two lines however many writes fail: a warning when the first value is held back, and
    // an error at close when it is finally lost.
    ASSERT_EQ(kept.size(), 2U) << text;
    EXPECT_EQ(kept[0].rfind("[warning] Could not store preference value (key '", 0), 0U) << kept[0];
    EXPECT_NE(kept[0].find("database or disk is full); kept to store later"), std::string::npos) << kept[0];
    EXPECT_EQ(kept[1].rfind("[error] Could not store preference value", 0), 0U) << kept[1];
    EXPECT_NE(kept[1].find("the disk stayed full); lost at close"), std::string::npos) << kept[1];
}

// The banner's red, (0.72, 0.11, 0.11) over the frame at 0.94.
bool bannerRed(const Shot& shot, int x, int y) {
    // Red comes to 0.72 * 0.94 * 255, about 173, and the frame showing through adds at most 15, so
    // 173 to 188 lies within the bounds. Green and blue start near 26 and reach about 42 at most,
    // under 60.
    const stbi_uc* p = shot.at(x, y);
    return p[0] > 160 && p[0] < 200 && p[1] < 60 && p[2] < 60;
}

int bannerPixels(const Shot& shot) {
    int red = 0;
    // Only the top eighth of the picture is counted, so red things lower in the scene do not add
    // to the total.
    for (int y = 0; y < shot.height / 8; ++y) {
        for (int x = 0; x < shot.width; ++x) red += bannerRed(shot, x, y) ? 1 : 0;
    }
    return red;
}

TEST(FullDisk, TheWindowShowsABannerWhileProgressCannotBeSaved) {
    TempDir dir;
    const fs::path shotFile = dir.path() / "shot.png";
    // Returns false when there is no picture to judge, and the test then ends early. The final 3
    // asks the loader for three bytes a pixel whatever the file holds, which is the layout
    // bannerRed reads.
    const auto shootOn = [&](const TempDir& folder, Shot& shot) {
        if (!runWindowProgram(folder, {"--frames", "120", "--screenshot", shotFile.string()})) return false;
        int channels = 0;
        shot.pixels.reset(stbi_load(shotFile.c_str(), &shot.width, &shot.height, &channels, 3));
        EXPECT_NE(shot.pixels, nullptr) << stbi_failure_reason();
        return shot.pixels != nullptr;
    };
    SmallDisk disk(dir.path() / "data", 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    ASSERT_TRUE(disk.fill(kRoomThatFillsInPlay));
    Shot full;
    if (!shootOn(dir, full)) return;
    // The total must exceed 40 full rows of pixels, while the check after the disk is emptied
    // allows less than one row, so a few stray red pixels decide neither.
    EXPECT_GT(bannerPixels(full), full.width * 40) << "no banner across the top";

    // The same folder on a disk with room again: nothing to say.
    disk.empty();
    Shot freed;
    if (!shootOn(dir, freed)) return;
    EXPECT_LT(bannerPixels(freed), freed.width) << "the banner stayed";
}

}  // namespace

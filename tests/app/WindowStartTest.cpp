#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The session starts beside the window: one that cannot start still ends the run, with status 1
// and no frame, though the window opened meanwhile.
TEST(WindowStart, ARunWhoseDataFolderIsAFileQuitsWithoutDrawing) {
    static XvfbDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    TempDir dir;
    const std::filesystem::path notAFolder = dir.path() / "data";
    std::ofstream(notAFolder) << "not a folder";
    const std::filesystem::path shot = dir.path() / "shot.png";
    EXPECT_EQ(runProgram({programPath().string(), "--data-dir", notAFolder.string(), "--log-level", "off", "--screenshot",
                          shot.string(), "--frames", "1"}),
              1);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

// The text library is loaded once the session starts, not with the program: one that cannot be
// loaded still ends the run before its first frame, naming it.
TEST(WindowStart, ATextLibraryThatCannotBeLoadedQuitsWithoutDrawing) {
    static XvfbDisplay display;
    if (!display.ready()) GTEST_SKIP() << "no DISPLAY and Xvfb could not be started";
    TempDir dir;
    const std::filesystem::path lib = dir.path() / "lib";
    std::filesystem::create_directory(lib);
    std::ofstream(lib / "libSDL2_ttf-2.0.so.0") << "not a library";
    const std::filesystem::path data = dir.path() / "data";
    const std::filesystem::path shot = dir.path() / "shot.png";
    EXPECT_EQ(runProgram({programPath().string(), "--data-dir", data.string(), "--log-level", "off", "--screenshot",
                          shot.string(), "--frames", "1"},
                         {{"LD_LIBRARY_PATH", lib.string()}}),
              1);
    EXPECT_FALSE(std::filesystem::exists(shot));
    std::ifstream log(data / "munchdash.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("cannot load libSDL2_ttf-2.0.so.0"), std::string::npos) << text;
}

}  // namespace

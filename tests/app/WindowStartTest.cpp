#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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
    EXPECT_EQ(runProgram({programPath().string(), "--data-dir", notAFolder.string(), "--log-level", "off",
                          "--screenshot", shot.string(), "--frames", "1"}),
              1);
    EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace

#pragma once

#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// Runs the windowed program under Xvfb, quiet, with a fresh data folder in `dir`, for `extra`
// arguments and `env` set over the test's environment, and expects it to exit with 0. False
// (after failing the test) when there is no program or no display to run it on.
inline bool runWindowProgram(const TempDir& dir, const std::vector<std::string>& extra,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::filesystem::path program = programPath();
    if (!std::filesystem::exists(program)) {
        ADD_FAILURE() << "the munchdash program is missing: " << program;
        return false;
    }
    static XvfbDisplay display;
    if (!display.ready()) {
        ADD_FAILURE() << "no DISPLAY and Xvfb could not be started";
        return false;
    }
    std::vector<std::string> args{program.string(), "--data-dir", (dir.path() / "data").string(), "--log-level", "off"};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(runProgram(args, env), 0);
    return true;
}

/*
 * Asks checkOutputFile about real paths in a temporary folder: it returns true for a file that
 * could be written there, or false with the reason in the error string.
 */
#include "engine/platform/OutputFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(OutputFile, AcceptsANewOrExistingFileInAFolderThatExists) {
    TempDir dir;
    std::ofstream(dir.path() / "old.png") << "old";
    // "relative.png" has an empty parent path, which must count as the current folder and not as a
    // missing one.
    for (const auto& file : {dir.path() / "new.png", dir.path() / "old.png", std::filesystem::path("relative.png")}) {
        std::string error;
        EXPECT_TRUE(engine::checkOutputFile(file, error)) << file << ": " << error;
    }
}

TEST(OutputFile, NamesAMissingFolderOrAFolderInTheFilesPlace) {
    TempDir dir;
    std::ofstream(dir.path() / "plain") << "a file, not a folder";
    // The message names the parent folder, not the file asked for. "plain" exists but is a file,
    // so as a parent it is reported as a folder that does not exist.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir.path() / "missing" / "shot.png", "folder " + (dir.path() / "missing").string() + " does not exist"},
        {dir.path() / "plain" / "shot.png", "folder " + (dir.path() / "plain").string() + " does not exist"},
        {dir.path(), dir.path().string() + " is a folder"},
    };
    for (const auto& [file, message] : cases) {
        std::string error;
        EXPECT_FALSE(engine::checkOutputFile(file, error)) << file;
        EXPECT_EQ(error, message);
    }
}

}  // namespace

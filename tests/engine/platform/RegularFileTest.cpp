/*
 * Reads files through readRegularFile with a small size limit. Regular files up to the limit
 * arrive whole, also through a symbolic link, and anything else is refused with a fixed message
 * and leaves the caller's text alone. The refused cases include paths that would block or never
 * end if they were simply opened and read.
 */
#include "engine/platform/RegularFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Small enough to test both sides of the limit with tiny files: 64 bytes are read, 65 are refused.
constexpr std::size_t kLimit = 64;

TEST(RegularFile, ReadsSmallRegularFilesWhole) {
    TempDir dir;
    // Exactly as long as the limit, which shows that the limit itself is still allowed.
    const std::string text(kLimit, 'x');
    std::ofstream(dir.path() / "full.json", std::ios::binary) << text;
    std::ofstream(dir.path() / "empty.json").flush();
    std::filesystem::create_symlink(dir.path() / "full.json", dir.path() / "link.json");
    for (const char* name : {"full.json", "empty.json", "link.json"}) {
        // Old text must be replaced, not added to, and an empty file must clear it.
        std::string read = "stale";
        std::string error;
        ASSERT_TRUE(engine::readRegularFile(dir.path() / name, read, error, kLimit)) << name << ": " << error;
        EXPECT_EQ(read, name == std::string("empty.json") ? "" : text) << name;
    }
}

TEST(RegularFile, RefusesWhatIsNotASmallRegularFileWithoutWaitingOrFillingMemory) {
    TempDir dir;
    struct Case {
        const char* name;
        // Called when the case is run, so each path is created just before it is read.
        std::function<std::filesystem::path()> make;
        const char* error;
    };
    // A plain open of a pipe waits for a writer, and /dev/zero never reaches an end. If the kind
    // of file were not checked in time, these cases would hang or fill memory instead of failing
    // on a message.
    const Case cases[] = {
        {"missing", [&] { return dir.path() / "missing.json"; }, "cannot be opened: No such file or directory"},
        {"too large",
         [&] {
             std::ofstream(dir.path() / "big.json", std::ios::binary) << std::string(kLimit + 1, 'x');
             return dir.path() / "big.json";
         },
         "is larger than 64 bytes"},
        {"folder", [&] { return dir.path(); }, "is not a regular file"},
        {"fifo",
         [&] {
             EXPECT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
             return dir.path() / "pipe";
         },
         "is not a regular file"},
        {"endless device", [] { return std::filesystem::path("/dev/zero"); }, "is not a regular file"},
        {"link to a device",
         [&] {
             std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.json");
             return dir.path() / "zero.json";
         },
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        std::string text = "kept";
        std::string error;
        EXPECT_FALSE(engine::readRegularFile(c.make(), text, error, kLimit)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        // A refusal must not touch the output, so a caller can keep a default in it.
        EXPECT_EQ(text, "kept") << c.name;
    }
}

}  // namespace

#include "content/ModuleLoader.h"
#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A link planted under each name the game writes in its data folder points at a file of someone
// else's: a played run leaves every one of those as it was, and keeps its own files private.
TEST(DataFolder, ThePlayersFilesArePrivateAndNoPlantedLinkIsWrittenThrough) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path outside = dir.path() / "outside";
    fs::create_directories(data);
    fs::create_directories(outside);
    ::chmod(data.c_str(), 0755);
    const char* names[] = {"munchdash.log",          "log.dat",         "ads_identifier",
                           "remote_config.json",     "analytics.jsonl", "attribution.jsonl",
                           "engine-analytics.jsonl", "settings.sqlite", "settings.sqlite-wal"};
    for (const char* name : names) {
        std::ofstream(outside / name) << "not the game's\n";
        fs::create_symlink(outside / name, data / name);
    }
    const fs::path config = dir.path() / "settings.json";
    std::ofstream(config) << R"({"remoteConfigUrl": ")" << (ModuleLoader::assetsFolder() / "remote-config.example.json").string()
                          << R"(", "eventLogBaseUrl": "http://127.0.0.1:9"})";
    ASSERT_EQ(runProgram({headlessProgramPath().string(), "--headless", "--autoplay", "--levels", "1", "--log-level", "off",
                          "--data-dir", data.string(), "--config", config.string()}),
              0);
    for (const char* name : names) EXPECT_EQ(contents(outside / name), "not the game's\n") << name;

    struct stat info {};
    ASSERT_EQ(::stat(data.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U);
    for (const auto& entry : fs::directory_iterator(data)) {
        ASSERT_EQ(::lstat(entry.path().c_str(), &info), 0);
        if (S_ISLNK(info.st_mode)) {
            // Only a planted link may be one, and it was moved aside, kept (the store names its own).
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name.find(".unusable-") != std::string::npos || name.find(".damaged-") != std::string::npos) << name;
            continue;
        }
        EXPECT_EQ(info.st_mode & 0777, S_ISDIR(info.st_mode) ? 0700U : 0600U) << entry.path();
    }
    for (const char* name : {"munchdash.log", "ads_identifier", "remote_config.json", "analytics.jsonl"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;
    }
}

}  // namespace

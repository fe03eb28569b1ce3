#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

CommandOutput runHeadless(const std::string& arguments) {
    return runCommand(fmt::format("{} {} 2>/dev/null", headlessProgramPath().string(), arguments));
}

// The loader's account of every library the run loaded, at start or later.
std::string loadedLibraries(const std::string& arguments) {
    return runCommand(fmt::format("LD_DEBUG=files {} {} 2>&1 >/dev/null", headlessProgramPath().string(), arguments)).out;
}

TEST(HeadlessProgram, PlaysHeadlessAndRefusesToOpenAWindowItHasNot) {
    TempDir dir;
    const CommandOutput played = runHeadless(fmt::format("--headless --frames 3 --report json --data-dir {}", dir.path().string()));
    ASSERT_EQ(played.status, 0) << played.out;
    const auto report = nlohmann::json::parse(played.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << played.out;
    EXPECT_EQ(report["frames"], 3);
    EXPECT_EQ(runHeadless(fmt::format("--frames 3 --data-dir {}", dir.path().string())).status, 2);
}

// libcurl and the thirty libraries it brings took most of an empty run's start.
TEST(HeadlessProgram, LoadsTheHttpLibraryOnlyWhenARequestIsMade) {
    TempDir dir;
    const std::string quiet = loadedLibraries(fmt::format("--headless --frames 0 --data-dir {}", dir.path().string()));
    EXPECT_NE(quiet.find("libstdc++"), std::string::npos) << quiet;
    EXPECT_EQ(quiet.find("libcurl"), std::string::npos) << quiet;

    const auto config = dir.path() / "remote.json";
    // Port 1 refuses at once: the fetch fails without waiting, which is all this needs. A plain
    // address with a numeric host needs no TLS and no name lookup, so no libcurl either.
    const std::pair<const char*, bool> cases[] = {{"https://127.0.0.1:1/config.json", true}, {"http://127.0.0.1:1/config.json", false}};
    for (const auto& [url, loads] : cases) {
        std::FILE* f = std::fopen(config.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(fmt::format(R"({{"remoteConfigUrl": "{}"}})", url).c_str(), f);
        std::fclose(f);
        const std::string fetching = loadedLibraries(
            fmt::format("--headless --frames 2 --data-dir {} --config {}", dir.path().string(), config.string()));
        EXPECT_EQ(fetching.find("libcurl") != std::string::npos, loads) << url << ": " << fetching;
    }
}

// A machine without libcurl (here an empty file found first in its place) fails the requests
// that need it; the run goes on.
TEST(HeadlessProgram, RunsOnWhenTheHttpLibraryCannotBeLoaded) {
    TempDir dir;
    const auto fake = dir.path() / "lib";
    std::filesystem::create_directory(fake);
    std::FILE* lib = std::fopen((fake / "libcurl.so.4").c_str(), "w");
    ASSERT_NE(lib, nullptr);
    std::fclose(lib);
    const auto config = dir.path() / "remote.json";
    std::FILE* f = std::fopen(config.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(R"({"remoteConfigUrl": "https://127.0.0.1:1/config.json"})", f);
    std::fclose(f);
    const CommandOutput run = runCommand(fmt::format("LD_LIBRARY_PATH={} {} --headless --frames 3 --data-dir {} --config {} 2>&1",
                                               fake.string(), headlessProgramPath().string(), dir.path().string(), config.string()));
    EXPECT_EQ(run.status, 0) << run.out;
}

// The headless program reads the track modules for its first tick. Deliberately, a run told to
// quit before it (--frames 0) reads none, so its start and quit cost nothing of theirs; one that
// plays stops before its first tick with the file and the field, and writes no report.
TEST(HeadlessProgram, ABadModuleFileStopsARunBeforeItsFirstTick) {
    TempDir dir;
    const auto modules = dir.path() / "assets" / "modules";
    for (const char* sub : {"start", "regular", "bonus"}) std::filesystem::create_directories(modules / sub);
    std::ofstream(modules / "regular" / "01.json") << R"({"length": 5})";
    const auto run = [&dir](const char* frames) {
        return runCommand(fmt::format("MUNCHDASH_ASSETS='{}' {} --headless --frames {} --report json --data-dir '{}' 2>&1",
                                      (dir.path() / "assets").string(), headlessProgramPath().string(), frames,
                                      (dir.path() / "data").string()));
    };
    const CommandOutput played = run("3");
    EXPECT_EQ(played.status, 1) << played.out;
    EXPECT_NE(played.out.find("munchdash: modules/regular/01.json: field 'length'"), std::string::npos) << played.out;
    EXPECT_EQ(played.out.find("\"frames\""), std::string::npos) << played.out;
    EXPECT_EQ(run("0").status, 0);
}

}  // namespace

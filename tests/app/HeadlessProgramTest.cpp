#include "content/ModuleLoader.h"
#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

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
    const CommandOutput played = runHeadless(
        fmt::format("--headless --frames 3 --report json --data-dir {}", dir.path().string()));
    ASSERT_EQ(played.status, 0) << played.out;
    const auto report = nlohmann::json::parse(played.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << played.out;
    EXPECT_EQ(report["frames"], 3);
    EXPECT_EQ(runHeadless(fmt::format("--frames 3 --data-dir {}", dir.path().string())).status, 2);
}

// The summary ends with the ad layer as the inspector shows it: here the example remote
// configuration in force, and ironSource giving no interstitials while AdMob, next in the
// rotation, has one.
TEST(HeadlessProgram, TheReportCarriesTheAdLayer) {
    TempDir dir;
    const std::filesystem::path config = dir.path() / "config.json";
    std::ofstream(config) << nlohmann::json{
        {"remoteConfigUrl", (ModuleLoader::assetsFolder() / "remote-config.example.json").string()},
        {"adNetworks", {{"iron", {{"interstitial", {{"fillRate", 0}}}}}}}};
    const CommandOutput played = runHeadless(fmt::format("--headless --frames 600 --report json --config '{}' --data-dir '{}'",
                                                         config.string(), (dir.path() / "data").string()));
    ASSERT_EQ(played.status, 0) << played.out;
    const auto report = nlohmann::json::parse(played.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << played.out;
    const nlohmann::json& ads = report["ad_layer"];
    ASSERT_TRUE(ads.is_object()) << played.out;
    std::map<int, nlohmann::json> adapters;
    for (const auto& a : ads["adapters"]) adapters[a["key"].get<int>()] = a;
    ASSERT_EQ(adapters.size(), 8U) << ads.dump();
    EXPECT_EQ(adapters[3]["name"], "iron");
    EXPECT_EQ(adapters[3]["interstitial"]["state"], "failed");
    EXPECT_EQ(adapters[3]["interstitial"]["error"], "no fill");
    EXPECT_EQ(adapters[0]["interstitial"]["state"], "loaded");
    EXPECT_EQ(ads["waterfall"]["interstitial"]["rotation"], nlohmann::json({3, 0}));
    EXPECT_EQ(ads["config"]["source"], "remote");
    EXPECT_EQ(ads["config"]["remote"]["status"], "success");
    EXPECT_EQ(ads["config"]["interstitials_per_day"], 40);
    EXPECT_EQ(ads["banner"]["shown_by"], "iron");
    for (const char* member : {"pacing", "event_log"}) EXPECT_TRUE(ads[member].is_object()) << member;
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
    const std::pair<const char*, bool> cases[] = {{"https://127.0.0.1:1/config.json", true},
                                                  {"http://127.0.0.1:1/config.json", false}};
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
                                                     fake.string(), headlessProgramPath().string(), dir.path().string(),
                                                     config.string()));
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

// Whatever a refusal quotes (a flag's value, a file's name, a key of a settings file or a track
// module) it says on one line, the line breaks and other controls in it escaped; a settings
// file cut short by a NUL or holding an address no request can use is refused, and nothing starts.
TEST(HeadlessProgram, ARefusalIsOneLineNamingWhatIsWrong) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string settings;  // written to <dir>/settings.json when not empty
        std::string module;    // written to <dir>/assets/modules/regular/01.json when not empty
        int status;
        std::string message;
    };
    TempDir dir;
    const std::string settings = (dir.path() / "settings.json").string();
    const Case cases[] = {
        {"a flag's value",
         {"--frames", "1\nmunchdash: forged"},
         "",
         "",
         2,
         "munchdash: --frames: needs a whole number from 0 to 1000000000, not '1\\nmunchdash: forged'\n"},
        {"a settings file's name",
         {"--config", "/nowhere\n\x1b[31mred"},
         "",
         "",
         1,
         "munchdash: /nowhere\\n\\x1b[31mred: cannot be opened: No such file or directory\n"},
        {"a settings key",
         {"--config", settings},
         R"({"game\nID": 3})",
         "",
         1,
         fmt::format("munchdash: {}: field 'game\\nID': is not a setting\n", settings)},
        {"a track module key",
         {},
         "",
         R"({"length": 150, "fo\rod": []})",
         1,
         "munchdash: modules/regular/01.json: field 'fo\\rod': is not a field of a module\n"},
        {"a settings file cut short by a NUL",
         {"--config", settings},
         "{\"gameID\":1}\0{\"gameID\":\"x\",\"bogus\":["s,
         "",
         1,
         fmt::format("munchdash: {}: line 1, column 13: a NUL byte, which JSON text never holds\n", settings)},
        {"an event-log address",
         {"--config", settings},
         R"x({"eventLogBaseUrl": "javascript:alert(1)"})x",
         "",
         1,
         fmt::format("munchdash: {}: field 'eventLogBaseUrl': must be an http:// or https:// address with a host\n", settings)},
        {"a remote configuration address",
         {"--config", settings},
         R"({"remoteConfigUrl": "ftp://x"})",
         "",
         1,
         fmt::format("munchdash: {}: field 'remoteConfigUrl': must be a file path, a file:/// address, or an http:// or https:// "
                     "address with a host\n",
                     settings)},
        // A country or language that is no code would reach the store and the event log's records.
        {"a country",
         {"--config", settings},
         R"({"deviceCountry": "VN\"x"})",
         "",
         1,
         fmt::format("munchdash: {}: field 'deviceCountry': must be a country code of two letters A to Z, or empty for the "
                     "locale's\n",
                     settings)},
        {"a language",
         {"--config", settings},
         R"({"deviceLanguage": "vietnamese"})",
         "",
         1,
         fmt::format("munchdash: {}: field 'deviceLanguage': must be a language code of two or three letters A to Z, or empty "
                     "for the locale's\n",
                     settings)},
    };
    const auto regular = dir.path() / "assets" / "modules" / "regular";
    for (const char* sub : {"start", "regular", "bonus"})
        std::filesystem::create_directories(dir.path() / "assets" / "modules" / sub);
    for (const Case& c : cases) {
        std::filesystem::remove_all(dir.path() / "data");
        std::filesystem::remove(settings);
        if (!c.settings.empty()) std::ofstream(settings, std::ios::binary) << c.settings;
        std::vector<std::pair<std::string, std::string>> env;
        if (!c.module.empty()) {
            std::ofstream(regular / "01.json", std::ios::trunc) << c.module;
            env.emplace_back("MUNCHDASH_ASSETS", (dir.path() / "assets").string());
        }
        std::vector<std::string> args{headlessProgramPath().string(), "--headless", "--frames", "3", "--data-dir",
                                      (dir.path() / "data").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string said;
        EXPECT_EQ(runProgram(args, env, &said), c.status) << c.what;
        EXPECT_EQ(said, c.message) << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "data" / "log.dat")) << c.what;
    }
}

}  // namespace

/*
 * Boots a game session inside the test process on a temporary data folder and checks what it
 * leaves on disk, in the report and in the error string. GameSession::start either hands back a
 * session or returns null with the reason in error. HeadlessRunner::run then steps that session,
 * with or without an AutoplayBot, and HeadlessRunner::report turns the result into JSON. Bots and
 * scene references come from the session's runtime, so they are declared after the session and go
 * before it.
 */
#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

// Rows come back as text: columns joined by a bar, a newline after the last one, and SQL nulls as
// the word NULL. A count of zero is therefore "0\n", and no rows give an empty string.
std::string query(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    // Opened read-only and without the create flag, so a store the boot never made fails here
    // instead of appearing as an empty database. EXPECT is used because ASSERT cannot return from
    // a function that has a result.
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string out;
    sqlite3_exec(
        h, sql.c_str(),
        [](void* o, int n, char** values, char**) {
            // SQLite takes a plain function pointer, so the lambda can capture nothing and the
            // output string travels through the void pointer.
            auto& s = *static_cast<std::string*>(o);
            // The separator is built as a std::string so that the plus joins text and does not
            // move a char pointer. A row of "a" and a null becomes "a|NULL\n".
            for (int i = 0; i < n; ++i) s += (values[i] != nullptr ? values[i] : "NULL") + std::string(i + 1 < n ? "|" : "\n");
            // Any value but zero would make sqlite3_exec stop at this row.
            return 0;
        },
        &out, nullptr);
    sqlite3_close(h);
    return out;
}

TEST(HeadlessBoot, AFreshDataFolderGetsTheStoreAndLogButNoKeys) {
    TempDir dir;
    std::string error;
    // Neither of the two last folders exists yet, so the start has to create the parent as well.
    const auto data = dir.path() / "fresh" / "nested";
    {
        // The inner block ends the session before the store and the files are looked at below.
        auto session = GameSession::start({.dataDir = data}, error);
        ASSERT_NE(session, nullptr) << error;
        const auto result = HeadlessRunner::run(*session, {.frames = 30});
        EXPECT_EQ(result.frames, 30U);
        // Thirty frames make half a second, so one frame advances the game by 1/60 s. The
        // tolerance absorbs the rounding of the summed steps.
        EXPECT_NEAR(result.simulatedSeconds, 0.5, 1e-6);
        EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Menu);
        EXPECT_TRUE(UIController::Instance()->menuPanel->activeInHierarchy());
        const auto report = HeadlessRunner::report(result);
        EXPECT_EQ(report["frames"], 30);
        EXPECT_EQ(report["state"], "Menu");
        EXPECT_EQ(report["level"], 1);
        EXPECT_TRUE(report["tick_us"].contains("p99"));
    }
    const auto db = data / "settings.sqlite";
    // SQLite keeps the CREATE statement as it was written, so even a change of spacing in the
    // schema fails this comparison. The value column has no declared type, which lets integers,
    // floats and text be stored unconverted.
    EXPECT_EQ(query(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
              "value NOT NULL)\n");
    // Only the service layer writes at a boot: the ad facade's daily quotas and the configuration
    // it persists on switching region, the launch counts, the push token, and what the device services found.
    EXPECT_EQ(
        query(
            db,
            "SELECT count(*) FROM prefs WHERE key NOT LIKE 'mem_ads_%' AND key NOT LIKE 'cf_%' AND key NOT IN "
            "('mem_countryCode', 'mem_languageCode', 'key_ads_identify', 'count_open_show_ads_open', 'get_gcm_id', 'mem_gl_count_play')"),
        "0\n");
    EXPECT_TRUE(std::filesystem::exists(data / "ads_identifier"));
    EXPECT_TRUE(std::filesystem::exists(data / "munchdash.log"));
}

TEST(HeadlessBoot, AnUnusableDataFolderIsAClearError) {
    TempDir dir;
    const auto blocker = dir.path() / "occupied";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // start runs. A regular file as parent makes creating the folder fail even for a user whom
    // permissions would not stop.
    std::ofstream(blocker) << "a file, not a folder";
    std::string error;
    auto session = GameSession::start({.dataDir = blocker / "data"}, error);
    EXPECT_EQ(session, nullptr);
    EXPECT_NE(error.find("cannot create data folder"), std::string::npos) << error;
}

TEST(HeadlessBoot, ABadSettingsFileIsAClearErrorNamingItsField) {
    TempDir dir;
    const auto data = dir.path() / "data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "munchdash.json") << R"({"gameID": "seven"})";
    std::string error;
    // No path to the settings file is passed: the start finds munchdash.json in the data folder by
    // itself.
    EXPECT_EQ(GameSession::start({.dataDir = data}, error), nullptr);
    EXPECT_NE(error.find("munchdash.json: field 'gameID'"), std::string::npos) << error;
}

TEST(HeadlessBoot, ASettingsFileThatIsNoFileOrNoJsonSaysSoWithoutWaiting) {
    const std::pair<std::function<void(const std::filesystem::path&)>, const char*> cases[] = {
        // A FIFO would hold the start until something wrote to it.
        {[](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "munchdash.json: is not a regular file"},
        {[](const std::filesystem::path& file) { std::ofstream(file) << "{\n  \"gameID\": 3,\n}\n"; },
         "munchdash.json: line 3, column 1: syntax error while parsing object key"},
    };
    for (const auto& [make, message] : cases) {
        // A new folder for each case, since a FIFO left from the first would block the second
        // one's write.
        TempDir dir;
        const auto data = dir.path() / "data";
        std::filesystem::create_directories(data);
        make(data / "munchdash.json");
        std::string error;
        EXPECT_EQ(GameSession::start({.dataDir = data}, error), nullptr);
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(HeadlessBoot, TickFiguresTakeNoMemoryUpFrontWhateverTheFrameBudget) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path() / "data"}, error);
    ASSERT_NE(session, nullptr) << error;
    AutoplayBot bot(session->runtime(), 1);
    // With no level to play the run ends before its first tick: a huge budget could only cost up front.
    const auto idle = HeadlessRunner::run(*session, {.frames = UINT64_MAX, .levels = 0}, &bot);
    EXPECT_EQ(idle.frames, 0U);
    // With no ticks there are no samples, and the percentile must come out as zero.
    EXPECT_EQ(idle.tickP99Micros, 0.0);
    const auto played = HeadlessRunner::run(*session, {.frames = 20});
    EXPECT_GT(played.tickP50Micros, 0.0);
    // Timings vary from run to run, so only their order is checked: within one set of samples the
    // median cannot exceed the 99th percentile, nor that the maximum.
    EXPECT_LE(played.tickP50Micros, played.tickP99Micros);
    EXPECT_LE(played.tickP99Micros, played.tickMaxMicros);
}

TEST(HeadlessBoot, TheBotsCostIsReportedApartFromTheGamesTick) {
    TempDir dir;
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path() / "data"}, error);
    ASSERT_NE(session, nullptr) << error;
    AutoplayBot bot(session->runtime(), 1);
    const auto withBot = HeadlessRunner::run(*session, {.frames = 20}, &bot);
    EXPECT_GT(withBot.botMaxMicros, 0.0);
    EXPECT_LE(withBot.botP99Micros, withBot.botMaxMicros);
    const auto report = HeadlessRunner::report(withBot, &bot);
    EXPECT_TRUE(report["bot_us"].contains("mean"));
    EXPECT_TRUE(report["bot_us"].contains("p99"));
    // The same session runs again without a bot. The bot figures belong to one run, so nothing
    // carries over from the run before, and the report leaves the whole member out instead of
    // showing zeros.
    const auto alone = HeadlessRunner::run(*session, {.frames = 20});
    EXPECT_EQ(alone.botMaxMicros, 0.0);
    EXPECT_FALSE(HeadlessRunner::report(alone).contains("bot_us"));
}

// A headless run that quits untouched never builds the screens, player and level; one that plays
// builds them before the bot's first look and plays exactly as if they had been there from the start.
TEST(HeadlessBoot, AGameBuiltAtTheFirstTickPlaysAsOneBuiltAtStart) {
    // Plays one complete session and returns its report without the parts that depend on real
    // time. The session ends with the call, so the two plays never overlap.
    const auto play = [](bool atFirstTick) {
        TempDir dir;
        std::string error;
        auto session = GameSession::start(
            {.dataDir = dir.path(), .seed = 3, .simulatedClock = true, .gameAtFirstTick = atFirstTick}, error);
        EXPECT_NE(session, nullptr) << error;
        // ASSERT cannot be used in a lambda that returns a value. If both starts failed the two
        // empty reports would be equal, but the expectation above has already failed the test.
        if (!session) return nlohmann::ordered_json();
        // Looked up by name: the game's singletons make themselves when asked for and missing.
        const engine::Scene& scene = session->runtime().scene();
        EXPECT_NE(scene.find("GameHelper"), nullptr);
        // One line covers both modes: the canvas must be missing before the first tick when the
        // build is deferred, and present when it is not.
        EXPECT_EQ(scene.find("Canvas") == nullptr, atFirstTick);
        AutoplayBot bot(session->runtime(), 3);
        // The frame budget is 14400, or 240 simulated seconds at 60 frames a second, which bounds
        // the run if the bot does not finish its two levels.
        auto report = HeadlessRunner::report(HeadlessRunner::run(*session, {.frames = 2 * 7200, .levels = 2}, &bot), &bot);
        EXPECT_NE(scene.find("Canvas"), nullptr);
        for (const char* timing : {"wall_seconds", "tick_us", "bot_us"}) report.erase(timing);
        // The ad layer's reading of the clock, and the event log's traffic, follow the wall and
        // the network's threads.
        for (const char* timing : {"now_ms", "event_log"}) report["ad_layer"].erase(timing);
        return report;
    };
    // Ordered JSON keeps the order of insertion, so comparing the text checks the order of the
    // members as well as their values.
    EXPECT_EQ(play(true).dump(), play(false).dump());
}

// The reason goes back to the caller, which prints it; logging it as well showed it twice.
TEST(HeadlessBoot, ABadModuleFileIsAnErrorHandedBackNotLogged) {
    TempDir dir;
    const auto modules = dir.path() / "assets" / "modules";
    for (const char* sub : {"start", "regular", "bonus"}) std::filesystem::create_directories(modules / sub);
    std::ofstream(modules / "regular" / "01.json") << R"({"length": 5})";
    const char* shipped = std::getenv("MUNCHDASH_ASSETS");
    // Copied because setenv may invalidate the pointer getenv returned.
    const std::string restore = shipped != nullptr ? shipped : "";
    setenv("MUNCHDASH_ASSETS", (dir.path() / "assets").c_str(), 1);
    LogCapture log;
    std::string error;
    EXPECT_EQ(GameSession::start({.dataDir = dir.path() / "data"}, error), nullptr);
    // The environment belongs to the whole process, so the variable is put back before the checks,
    // or later tests would load the broken module.
    if (restore.empty()) {
        unsetenv("MUNCHDASH_ASSETS");
    } else {
        setenv("MUNCHDASH_ASSETS", restore.c_str(), 1);
    }
    EXPECT_NE(error.find("modules/regular/01.json: field 'length'"), std::string::npos) << error;
    EXPECT_FALSE(log.contains("field 'length'"));
}

}  // namespace

#include "app/GameSession.h"
#include "app/HeadlessRunner.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

namespace {

std::string query(const std::filesystem::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::string out;
    sqlite3_exec(
        h, sql.c_str(),
        [](void* o, int n, char** values, char**) {
            auto& s = *static_cast<std::string*>(o);
            for (int i = 0; i < n; ++i) s += (values[i] != nullptr ? values[i] : "NULL") + std::string(i + 1 < n ? "|" : "\n");
            return 0;
        },
        &out, nullptr);
    sqlite3_close(h);
    return out;
}

TEST(HeadlessBoot, AFreshDataFolderGetsTheStoreAndLogButNoKeys) {
    TempDir dir;
    std::string error;
    const auto data = dir.path() / "fresh" / "nested";
    {
        auto session = GameSession::start({.dataDir = data}, error);
        ASSERT_NE(session, nullptr) << error;
        const auto result = HeadlessRunner::run(*session, {.frames = 30});
        EXPECT_EQ(result.frames, 30U);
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
    EXPECT_EQ(query(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'"),
              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN ('int','float','string')), "
              "value NOT NULL)\n");
    // The ad facade sets up its daily quotas at start; nothing else is written by a boot.
    EXPECT_EQ(query(db, "SELECT count(*) FROM prefs WHERE key NOT LIKE 'mem_ads_%'"), "0\n");
    EXPECT_TRUE(std::filesystem::exists(data / "munchdash.log"));
}

TEST(HeadlessBoot, AnUnusableDataFolderIsAClearError) {
    TempDir dir;
    const auto blocker = dir.path() / "occupied";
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
    EXPECT_EQ(GameSession::start({.dataDir = data}, error), nullptr);
    EXPECT_NE(error.find("munchdash.json: field 'gameID'"), std::string::npos) << error;
}

}  // namespace

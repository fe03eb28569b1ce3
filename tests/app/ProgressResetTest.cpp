/*
 * Checks that resetting progress clears the store's values, the event log queue and the caches but
 * keeps the app settings. The first test goes through the settings screen: a button press leaves a
 * request, takeRequest collects it, and resetProgress does the work on the live session. The
 * second calls ProgressReset::clear directly on a folder holding links, and the last runs the
 * headless program with --reset.
 */
#include "app/GameSession.h"
#include "app/MainButton.h"
#include "app/ScreenOpener.h"
#include "core/GameManager.h"
#include "core/UIController.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "save/GameRes.h"
#include "save/PrefsUtil.h"
#include "save/ProgressReset.h"
#include "support/ProgramPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The parent folders are made first because a stream does not create them, and the temporary
// stream closes the file before the function returns.
void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// What a player's folder holds besides the store: records waiting, downloads, the app settings.
void fillFolder(const std::filesystem::path& dir) {
    write(dir / "log.dat", "waiting");
    write(dir / "remote_config.json", "{}");
    write(dir / "caches" / "aGVsbG8.dat", "picture");
    write(dir / "munchdash.json", "{}");
}

// Paths start at the menu panel's parent. Inactive objects are found too, so a hidden panel can be
// told from a missing one, which gives null. The lookup starts afresh from the controller on each
// call, so no pointer is kept across a reset.
engine::GameObject* onCanvas(const char* path) {
    engine::Transform* t = UIController::Instance()->menuPanel->parent()->transform().find(path);
    return t != nullptr ? &t->gameObject() : nullptr;
}

// Presses through the pointer input at the middle of the object's rectangle, as a player would,
// and not by calling the button. A failed ASSERT here leaves only this function; the calling test
// goes on.
void press(engine::Runtime& rt, const char* path, const std::function<void()>& tick) {
    engine::GameObject* o = onCanvas(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    const glm::vec2 at = rt.canvas().screenRect(*o->getComponent<engine::UiRect>()).center();
    rt.input().press(at);
    rt.input().release(at);
    // The game gets three ticks to act on the press and release before the caller looks at the
    // result.
    for (int i = 0; i < 3; ++i) tick();
}

TEST(ProgressReset, TheSettingsScreenAsksOnceMoreThenTheGameStartsOver) {
    TempDir dir;
    fillFolder(dir.path());
    std::string error;
    auto session = GameSession::start({.dataDir = dir.path(), .seed = 2, .simulatedClock = true}, error);
    ASSERT_TRUE(session) << error;
    engine::Runtime& rt = session->runtime();
    const auto tick = [&session] { session->tick(); };
    ASSERT_TRUE(ScreenOpener::open("settings", tick));
    // Level and gold must start above their initial values, or finding 1 and 0 after the reset
    // would prove nothing.
    ASSERT_GT(GameRes::Level.get(), 1);
    ASSERT_GT(GameRes::Gold.get(), 0);

    // Keeping is the main button, and keeps everything.
    press(rt, "SettingPanel/Card/ResetButton", tick);
    ASSERT_TRUE(onCanvas("ResetPanel")->activeInHierarchy());
    EXPECT_EQ(MainButton::find(rt.scene(), rt.canvas()), onCanvas("ResetPanel/Card/Continue")->getComponent<engine::Button>());
    press(rt, "ResetPanel/Card/Continue", tick);
    EXPECT_FALSE(onCanvas("ResetPanel")->activeInHierarchy());
    EXPECT_FALSE(ProgressReset::takeRequest());

    press(rt, "SettingPanel/Card/ResetButton", tick);
    press(rt, "ResetPanel/Card/Reset", tick);
    // Taking the request also clears it, so a second call returns false and one confirmation
    // cannot reset twice.
    ASSERT_TRUE(ProgressReset::takeRequest());
    EXPECT_FALSE(ProgressReset::takeRequest()) << "asked once, answered once";
    ASSERT_TRUE(session->resetProgress(error)) << error;
    for (const char* gone : {"log.dat", "remote_config.json", "caches"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / gone)) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "munchdash.json")) << "the app settings stay";
    EXPECT_EQ(GameRes::Level.get(), 1);
    EXPECT_EQ(GameRes::Gold.get(), 0);
    // The reset session is the same object, ticked on until it shows the menu again. The game
    // manager and the controller are fetched anew, not held from before.
    for (int i = 0; i < 30; ++i) session->tick();
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->gameStates, GameStates::Menu);
    EXPECT_TRUE(UIController::Instance()->menuPanel->activeInHierarchy());
    EXPECT_EQ(session->close(), 0U);
}

// A link in the folder goes, never what it points at.
TEST(ProgressReset, RemovesLinksNotWhatTheyNameAndNamesWhatStayed) {
    TempDir dir;
    TempDir elsewhere;
    write(elsewhere.path() / "keep.txt", "mine");
    // One link to a folder and one to a file, since removing a tree and removing a single file
    // could treat links differently.
    std::filesystem::create_directory_symlink(elsewhere.path(), dir.path() / "caches");
    std::filesystem::create_symlink(elsewhere.path() / "keep.txt", dir.path() / "log.dat");
    std::string error;
    EXPECT_TRUE(ProgressReset::clear(dir.path(), error)) << error;
    // symlink_status looks at the link itself. A plain exists follows it and would also say no for
    // a link left behind with its target gone.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "caches")));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.path() / "log.dat")));
    EXPECT_TRUE(std::filesystem::exists(elsewhere.path() / "keep.txt"));
    EXPECT_TRUE(ProgressReset::clear(dir.path(), error)) << "nothing there is no fault: " << error;
}

TEST(ProgressReset, TheCommandLineResetWarnsOnceThenPlaysFromTheStart) {
    TempDir dir;
    const std::string data = dir.path().string();
    // A real run of one level comes first, so the reset has a store with progress to work on.
    ASSERT_EQ(runProgram({headlessProgramPath().string(), "--headless", "--autoplay", "--levels", "1", "--data-dir", data}), 0);
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "settings.sqlite"));
    // Written after the first run, so that the files are certain to be there when the reset
    // starts.
    fillFolder(dir.path());
    std::string err;
    // With no frames to play, the program only resets and quits, so a run of the game cannot write
    // the files again before they are checked.
    ASSERT_EQ(
        runProgram({headlessProgramPath().string(), "--headless", "--reset", "--frames", "0", "--data-dir", data}, {}, &err), 0);
    // The whole text is compared, so a repeated warning or any further message fails as well.
    EXPECT_EQ(err, fmt::format("munchdash: --reset: clearing the progress, the event-log queue and the caches in {}\n", data));
    for (const char* gone : {"log.dat", "remote_config.json", "caches"}) {
        EXPECT_FALSE(std::filesystem::exists(dir.path() / gone)) << gone;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "munchdash.json"));
}

}  // namespace

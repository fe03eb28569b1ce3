/*
 * Covers a queue that holds actions until it is drained, and the preparation of the data folder.
 * The queue tests post from one thread or several and drain on the test's own thread, then compare
 * the order in which the actions ran. The folder tests work on real folders, and the one about
 * permissions runs its check without root's rights.
 */
#include "engine/platform/DataFolder.h"
#include "engine/platform/MainThreadQueue.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, RunsHandedOverActionsInOrderOncePerDrain) {
    engine::MainThreadQueue queue;
    std::vector<int> ran;
    queue.post([&] { ran.push_back(1); });
    queue.post([&] {
        ran.push_back(2);
        queue.post([&] { ran.push_back(3); });  // posted while draining: next tick
    });
    queue.drain();
    // The drain runs what was waiting when it began, so 3 stays queued. Otherwise an action that
    // posts itself again could keep a drain from ever ending.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_FALSE(queue.empty());
    queue.drain();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

TEST(MainThreadQueue, KeepsEachThreadsOrderAndLosesNothing) {
    engine::MainThreadQueue queue;
    std::vector<std::pair<int, int>> ran;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        // The workers only post; the actions run in the drain below, on this thread, so the list
        // needs no lock.
        workers.emplace_back([&queue, &ran, t] {
            for (int i = 0; i < 500; ++i) queue.post([&ran, t, i] { ran.emplace_back(t, i); });
        });
    }
    // Joined before the drain, so that all 4 times 500 actions are in the queue by then.
    for (auto& w : workers) w.join();
    queue.drain();
    ASSERT_EQ(ran.size(), 2000U);
    // Holds the next index expected from each thread. Threads may interleave freely, but the
    // numbers of one thread must run 0, 1, 2 and on without a gap.
    std::vector<int> next(4, 0);
    for (auto [t, i] : ran) EXPECT_EQ(i, next[static_cast<std::size_t>(t)]++);
}

TEST(DataFolder, CreatesNestedFoldersAndRefusesAFile) {
    // The random number keeps runs that share the temporary folder apart.
    const auto dir = std::filesystem::temp_directory_path() / ("munchdash-data-" + std::to_string(std::random_device{}()));
    std::string error;
    EXPECT_TRUE(engine::DataFolder::prepare(dir / "a" / "b", error)) << error;
    // The folder already exists here, because preparing "a/b" made its parents too.
    std::ofstream(dir / "file") << "x";
    EXPECT_FALSE(engine::DataFolder::prepare(dir / "file", error));
    EXPECT_NE(error.find("data folder"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(DataFolder, AFolderThePlayerCannotWriteIsRefused) {
    TempDir dir;
    const auto shared = dir.path() / "shared";
    const auto theirs = dir.path() / "theirs";
    std::filesystem::create_directories(shared);
    std::filesystem::create_directories(theirs);
    ASSERT_TRUE(unprivileged::share(shared));
    using std::filesystem::perms;
    // Everyone may list and enter this folder but nobody may write to it, not even its owner.
    std::filesystem::permissions(theirs, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                             perms::others_read | perms::others_exec);
    // The "nobody" the test runs as when it is root must reach both through the folder above.
    std::filesystem::permissions(dir.path(), perms::all);
    const auto prepared = [](const std::filesystem::path& folder) {
        // Root is let past permission bits, so the check has to run as an ordinary user. The
        // answer comes back as a number: 0 for prepared, 1 for refused as not writable, 2 for
        // refused with another message, so a refusal for the wrong reason fails the test.
        return unprivileged::run([&folder] {
            std::string error;
            if (engine::DataFolder::prepare(folder, error)) return 0;
            return error.find("is not writable") != std::string::npos ? 1 : 2;
        });
    };
    EXPECT_EQ(prepared(shared), 0);
    EXPECT_EQ(prepared(theirs), 1);
}

}  // namespace

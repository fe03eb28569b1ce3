/*
 * Runs LinkOpener::open against a desktop opener played by a short shell script. A refused link is
 * told by the missing trace of that script, and a failed opener by the warning that reaches a log
 * sink some time after open has returned true.
 */
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Log.h"
#include "support/FakeDesktopOpener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(LinkOpener, RefusesWhatIsNoWebOrStoreLinkWithoutStartingAnything) {
    // The script leaves a file named "started" beside itself, so that file appears only if
    // something was run.
    const FakeDesktopOpener desktop(R"(touch "$(dirname "$0")/started")");
    for (const char* url : {"file:///etc/passwd", "https://", "https://a.example/\n--help", "--new-window"}) {
        EXPECT_FALSE(LinkOpener::open(url)) << url;
    }
    // A refused link returns before anything is spawned, so there is nothing to wait for here.
    EXPECT_FALSE(std::filesystem::exists(desktop.folder() / "started"));
}

TEST(LinkOpener, AnOpenerThatFailsIsLoggedOnceItEnds) {
    const FakeDesktopOpener desktop("exit 3");
    // The sink may be called from another thread while the loop below reads, so both sides take
    // this mutex.
    std::mutex mutex;
    std::vector<std::string> warnings;
    const int sink = Log::addSink([&](LogLevel level, std::string_view line) {
        std::lock_guard lock(mutex);
        if (level == LogLevel::Warning) warnings.emplace_back(line);
    });
    ASSERT_TRUE(LinkOpener::open("https://a.example/page"));

    const auto expected = std::string("xdg-open did not open 'https://a.example/page' (exit status 3)");
    // The exit status is known only after the script ends, so the test looks every 5 ms and gives
    // up after ten seconds instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool seen = false;
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        {
            std::lock_guard lock(mutex);
            seen = std::find(warnings.begin(), warnings.end(), expected) != warnings.end();
        }
        if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The sink refers to the local mutex and list, so it goes while they still exist.
    Log::removeSink(sink);
    EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace engine

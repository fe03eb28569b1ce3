#include "telemetry/LogQueueWriter.h"

#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

using Myapi::LogQueueFile;
using Myapi::LogQueueWriter;
using Myapi::ObjectLog;

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string line(const char* where) {
    ObjectLog log;
    log.logId = 1767225600000;
    log.url = "http://127.0.0.1:1/api/logAd";
    log.jsonData = std::string(R"({"level":1,"typeAd":"Reward","where":")") + where + "\"}";
    return log.toString();
}

// Holds the queue's thread inside its first post until released.
class HeldPost {
public:
    void operator()() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (entered_) return;
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_; });
    }
    void waitUntilEntered() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return entered_; });
    }
    void release() {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

// A process killed the moment a record was made loses nothing: its line is in log.dat when add
// returns, though the queue's thread is busy elsewhere and has not looked at it.
TEST(LogQueueWriter, ARecordIsInTheFileWhenAddReturnsWhileTheThreadIsBusy) {
    TempDir dir;
    const auto file = dir.path() / "log.dat";
    HeldPost held;
    LogQueueWriter writer(
        LogQueueFile(file), 0, [](const ObjectLog&, std::int64_t) { return false; }, [&](const ObjectLog&) { held(); });
    writer.flush();
    writer.add(line("first"));
    held.waitUntilEntered();
    for (const char* where : {"second", "third"}) writer.add(line(where));
    EXPECT_EQ(readAll(file), line("first") + "\n" + line("second") + "\n" + line("third") + "\n");
    held.release();
    writer.flush();
    EXPECT_EQ(writer.queued(), 3U);
}

// Records that had to wait in memory for a file that refused its writes go into it before any
// record made after them.
TEST(LogQueueWriter, RecordsThatWaitedForTheFileKeepTheirPlaceBeforeNewOnes) {
    TempDir dir;
    const auto file = dir.path() / "log.dat";
    LogQueueWriter writer(
        LogQueueFile(file), 0, [](const ObjectLog&, std::int64_t) { return false; }, [](const ObjectLog&) {});
    writer.flush();
    {
        const FileSizeLimit full(0);
        for (const char* where : {"first", "second"}) writer.add(line(where));
        writer.flush();
        EXPECT_EQ(readAll(file), "");
    }
    writer.add(line("third"));
    writer.flush();
    EXPECT_EQ(readAll(file), line("first") + "\n" + line("second") + "\n" + line("third") + "\n");
    EXPECT_EQ(writer.queued(), 3U);
}

}  // namespace

#pragma once

#include "telemetry/LogQueueFile.h"
#include "telemetry/ObjectLog.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Myapi {

// The event-log queue, kept by a thread of its own so the game's loop never waits on the disk: the
// main thread hands over new records and the server's answers, and is handed the records to post.
//
// A record is on disk before it is posted and leaves the queue only once accepted: a process killed
// at any moment loses none, and may post one twice. The game's thread writes a new record's line
// itself, one write into the file (the kernel's page cache, which outlives the process), so a
// record is in log.dat once add returns; only while the thread holds the file (opening or compacting
// it) or cannot write it does the line go to the thread to be written, as soon as it can be. Of the
// records that may go, the oldest go first, at most kMaxInFlight at a time; the rest wait in the
// file, of which only the first kWindow records are held in memory.
//
// A new record is posted once it is on disk, as soon as a post is free, whatever waits before it:
// that first post is its own, not a try of the records waiting. Those (loaded at the start, or whose
// post failed) are retried, their try counts raised, only when asked (retry) or after an acceptance:
// no timer, and no new record, retries against a server that is down, so the counts that decide
// which records a later start drops are tries that really happened.
//
// When the file cannot be written (no descriptor, a full disk), new records wait in memory, up to
// kHeldInMemory, and are written as soon as it can be; they are not posted before. What does not
// fit is counted and logged once.
class LogQueueWriter {
public:
    static constexpr std::size_t kMaxInFlight = 4;
    static constexpr std::size_t kWindow = 32;
    static constexpr std::size_t kHeldInMemory = 1000;
    // New records past the window held in memory to be posted from there; those made beyond it
    // are posted when the window reaches them.
    static constexpr std::size_t kAhead = 256;
    // Accepted lines ahead of the head are cut away once they are this many bytes and the records
    // still waiting fit in kCompactBytes (a compaction holds them in memory a moment).
    static constexpr std::uint64_t kCompactAfter = std::uint64_t{1} << 20;
    static constexpr std::uint64_t kCompactBytes = std::uint64_t{256} << 10;

    // Called on the writer's thread with each record to post; `serial` tells it apart.
    using Post = std::function<void(const ObjectLog& log)>;
    // Whether a loaded record is dropped: (record, time of loading).
    using Expired = std::function<bool(const ObjectLog& log, std::int64_t nowMs)>;

    // Loads the queue from `file` on its own thread: the records past the head, except those
    // `expired` at `nowMs`.
    LogQueueWriter(LogQueueFile file, std::int64_t nowMs, Expired expired, Post post);
    // Finishes everything handed over (the head and try counts written), then ends the thread.
    ~LogQueueWriter();
    LogQueueWriter(const LogQueueWriter&) = delete;
    LogQueueWriter& operator=(const LogQueueWriter&) = delete;

    // A new record's line, to be appended (at once, when it can be) and then posted.
    void add(std::string line);
    // The server's answer to a post.
    void answered(std::uint64_t serial, bool accepted);
    // Posts what waits, as far as the bound allows.
    void retry();
    // Waits until everything handed over so far is done: for tests and tools.
    void flush();

    // Records not yet accepted: on disk and waiting in memory.
    std::size_t queued() const { return queued_; }
    std::size_t inFlight() const { return inFlight_; }
    // Records that could be kept nowhere.
    std::size_t lost() const { return lost_; }
    // The first records of the queue as they stand after a flush.
    std::vector<ObjectLog> head();

private:
    struct Command {
        // Add: a line for the thread to append; Appended: one the caller appended itself.
        enum class Kind { Add, Appended, Answer, Retry, Snapshot } kind = Kind::Retry;
        std::string line;
        std::uint64_t serial = 0;   // of an answer
        LogQueueFile::Place place;  // of an Appended line
        bool accepted = false;
    };
    struct Entry {
        enum class State { Waiting, Handed, Done } state = State::Waiting;
        std::uint64_t offset = 0;
        std::uint64_t next = 0;
        int fileTries = 0;   // as its line says
        bool retry = false;  // its next post is a retry, counted in tryCount
        ObjectLog log;
    };

    void run();
    void load();
    void apply(Command& command);
    bool openFile();
    void writeWaiting();
    void fill();
    bool makeEntry(std::uint64_t offset, std::uint64_t next, const std::string& line, bool loaded, Entry& e) const;
    void takeNew(std::uint64_t offset, const std::string& line);
    Entry* find(std::uint64_t serial);
    void handOut(std::deque<Entry>& entries, std::vector<ObjectLog>& out);
    void noteTries(const std::deque<Entry>& entries, LogQueueFile::Head& head) const;
    void dropAccepted();
    void handOut(std::vector<ObjectLog>& out);
    void saveHead();
    void compact();
    void push(Command command);
    void lose(std::size_t count, const std::string& why);

    LogQueueFile file_;
    const std::int64_t loadedAt_;
    Expired expired_;
    Post post_;

    // Shared with the main thread.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Command> commands_;
    std::uint64_t pushed_ = 0;
    std::uint64_t processed_ = 0;
    bool stop_ = false;
    std::vector<ObjectLog> snapshot_;
    std::atomic<std::size_t> queued_{0};
    std::atomic<std::size_t> inFlight_{0};
    std::atomic<std::size_t> lost_{0};
    // Lines handed to the thread and not yet in the file: while there are any, new ones follow
    // them, so the file keeps the order the records were made in.
    std::atomic<std::size_t> handedOver_{0};

    // The thread's own.
    std::deque<std::string> waiting_;  // lines not yet in the file
    std::deque<Entry> window_;         // the first records from the head on
    std::deque<Entry> ahead_;          // new records of this run past the window, up to kAhead
    LogQueueFile::Head loadedHead_;    // what the head file said at load, for lines not yet read
    std::uint64_t head_ = 0;           // where the first record not accepted begins
    std::uint64_t readEnd_ = 0;        // where the first line not yet in the window begins
    std::uint64_t loadedEnd_ = 0;      // the file's size at load: lines before it are retries
    // Records that wait are not retried until asked or until an acceptance.
    bool paused_ = true;
    bool headDirty_ = false;
    bool warnedUnwritable_ = false;
    bool warnedLost_ = false;
    std::thread thread_;
};

}  // namespace Myapi

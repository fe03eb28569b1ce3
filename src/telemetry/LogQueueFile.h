#pragma once

#include "engine/platform/FileDescriptor.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Myapi {

// The event-log queue file, "log.dat": one record a line, oldest first, and a small file beside it,
// "log.dat.head", that says where the records still waiting begin. A record accepted at the head
// costs a write of that small file, not a rewrite of the queue; the accepted lines ahead of it are
// cut away now and then (compact) or all at once when the queue drains (truncate). Every line of
// log.dat stays a whole record in the usual format, so a build that knows nothing of the head file
// loads the queue as it is and at worst sends again what was accepted already.
//
// Kept open for the whole run, so a process short of descriptors still appends. The process may
// die at any moment: an append is one write of one whole line, and the head file and a compacted
// queue are replaced whole (engine::replacePrivateFile). Neither file is ever reached through a
// link. The queue's writer owns it; the game's thread calls tryAppend alone, and a lock keeps the
// two apart. The game waits for it only while the writer works in memory, never while the writer
// is at the disk.
class LogQueueFile {
public:
    // Years of offline play stay far below this; a larger file is not ours.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
    // Without a data folder the queue is kept in memory, up to this much.
    static constexpr std::size_t kMemoryBytes = std::size_t{1} << 20;
    // A record is a few hundred bytes; a longer line is not one.
    static constexpr std::size_t kMaxLineBytes = std::size_t{64} << 10;

    // Where the waiting records begin, and what is known of the first ones beyond the lines
    // themselves: try counts raised since their line was written, and records already accepted.
    struct Head {
        std::uint64_t offset = 0;
        std::vector<std::pair<std::uint64_t, int>> tries;  // line offset, try count
        std::vector<std::uint64_t> done;                   // line offsets
        bool empty() const { return offset == 0 && tries.empty() && done.empty(); }
        std::string toString() const;
        bool fromData(std::string_view text);
    };

    enum class Opened {
        Ready,
        Unusable,     // not a regular file, or larger than kMaxBytes: to be moved aside
        Unavailable,  // no descriptor to be had, or the folder refuses: to be tried again later
    };
    enum class Read { Line, TooLong, End, Failed };
    // Where a line appended by the game's thread went: the opening of the file and the count of its
    // cuts (compact, truncate) at the time, which the offset is good for.
    struct Place {
        std::uint64_t generation = 0;
        std::uint64_t cuts = 0;
        std::uint64_t offset = 0;
    };

    // An empty path keeps the queue in memory: nothing is written to disk.
    explicit LogQueueFile(std::filesystem::path file);
    // Moved only before a second thread uses it.
    LogQueueFile(LogQueueFile&& other) noexcept;

    const std::filesystem::path& path() const { return file_; }
    std::filesystem::path headPath() const;
    bool inMemory() const { return file_.empty(); }

    // Opens the file, making it if needed. A last line without its line feed (a write cut short
    // by a power cut) is cut off, and `tornTail` says so. Each opening is a new generation, and
    // tryAppend is refused from here until acceptAppends.
    Opened open(std::string& error, bool& tornTail);
    bool isOpen() const;
    std::uint64_t size() const;

    // Appends `line` and its line feed; `offset` gets where the line begins.
    bool append(std::string_view line, std::uint64_t& offset, std::string& error);
    // Lets tryAppend in: the writer knows where the lines it loads end.
    void acceptAppends();
    // From the game's thread: appends `line` at once, or returns false without waiting for the disk
    // (the writer reading, cutting or replacing the file, the file not loaded yet or not writable:
    // the line is then the writer's to keep).
    // `place` gets where the line went.
    bool tryAppend(std::string_view line, Place& place);
    std::uint64_t generation() const;
    // How often the front of the file has been cut away since it was opened: offsets taken before
    // a cut no longer hold.
    std::uint64_t cuts() const;
    // The line that begins at `offset`, without its line feed; `next` is where the one after it
    // begins. A line longer than kMaxLineBytes is TooLong (and skipped by `next`).
    Read readLine(std::uint64_t offset, std::string& line, std::uint64_t& next);
    // Whether `offset` is where a line begins.
    bool startsLine(std::uint64_t offset);
    // Empties the queue file, its head file removed first, if it is still `expectedSize` bytes
    // long (nothing appended since it was looked at); false otherwise, with `error` empty.
    bool truncate(std::uint64_t expectedSize, std::string& error);
    // Keeps only the bytes from `from` on: they become the whole file, replaced at once.
    bool compact(std::uint64_t from, std::string& error);

    // A missing head file is the empty head; a damaged one is false with the reason.
    bool readHead(Head& head, std::string& error) const;
    // The empty head removes the file.
    bool writeHead(const Head& head, std::string& error) const;

    // Moves an unusable file out of the way, keeping it; returns where it went (empty on failure).
    std::filesystem::path moveAside() const;

private:
    // The lock is held by the caller of these.
    bool readAt(std::uint64_t offset, std::size_t count);
    bool appendLocked(std::string_view line, std::uint64_t& offset, std::string& error);
    bool isOpenLocked() const { return inMemory() || fd_ != nullptr; }
    std::uint64_t sizeLocked() const { return inMemory() ? memory_.size() : size_; }

    mutable std::mutex mutex_;
    std::atomic<int> atDisk_{0};
    std::filesystem::path file_;
    std::unique_ptr<engine::FileDescriptor> fd_;
    std::uint64_t size_ = 0;
    std::string memory_;
    // A window of the file read ahead: lines are a few hundred bytes, reads are larger.
    std::string buffer_;
    std::uint64_t bufferAt_ = 0;
    bool acceptsAppends_ = false;
    std::uint64_t generation_ = 0;
    std::uint64_t cuts_ = 0;
};

}  // namespace Myapi

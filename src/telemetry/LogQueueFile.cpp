/*
 * Stores text lines in an append-only file, or in a string when the path is empty, and keeps the
 * place where reading resumes in a second small file. open() checks the file and sets size_, which
 * later bounds reads and gives each append its offset. readLine() serves lines from buffer_, the
 * one window that all reads share. truncate() and compact() remove lines at the front, which makes
 * earlier offsets stale and is counted in cuts_. Methods that touch this state take mutex_ first,
 * and readAt and the Locked helpers rely on it being held.
 */
#include "telemetry/LogQueueFile.h"

#include "engine/platform/PrivateFile.h"
#include "engine/platform/RegularFile.h"
#include "telemetry/WholeNumber.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Myapi {
namespace {

namespace fs = std::filesystem;
using engine::systemError;

// 65536 bytes, equal to kMaxLineBytes, so a line of allowed length touches two windows at most.
constexpr std::size_t kReadAhead = std::size_t{64} << 10;

// Marks the writer at the disk, with the lock held or about to be: tryAppend does not wait then.
// Counted, since a compaction's read is one of its own.
class AtDisk {
public:
    explicit AtDisk(std::atomic<int>& depth) : depth_(depth) { depth_ += 1; }
    ~AtDisk() { depth_ -= 1; }
    AtDisk(const AtDisk&) = delete;
    AtDisk& operator=(const AtDisk&) = delete;

private:
    std::atomic<int>& depth_;
};
constexpr std::size_t kMaxHeadBytes = std::size_t{64} << 10;

}  // namespace

// An offset of 120, tries (300, 2) and done 450 become the lines "head 120", "tries 300 2" and
// "done 450". Each ends in a line feed, which fromData insists on.
std::string LogQueueFile::Head::toString() const {
    std::string text = fmt::format("head {}\n", offset);
    for (const auto& [at, count] : tries) text += fmt::format("tries {} {}\n", at, count);
    for (const std::uint64_t at : done) text += fmt::format("done {}\n", at);
    return text;
}

// Parses into a local Head and assigns it only at the end, so a refused text leaves this object as
// it was. Exactly one "head" line is required, in any position; a second one or an unknown line
// refuses the whole text. Whether the offsets fit the queue file is not checked here: the writer
// asks startsLine.
bool LogQueueFile::Head::fromData(std::string_view text) {
    Head read;
    bool sawHead = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) return false;
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        std::vector<std::string_view> words;
        // Splits at single spaces: "tries 300 2" gives three words. Two spaces in a row give an
        // empty word between them, so the count of words no longer matches and the line is
        // refused.
        for (std::size_t at = line.find(' '); !line.empty(); at = line.find(' ')) {
            words.push_back(line.substr(0, at));
            line = at == std::string_view::npos ? std::string_view() : line.substr(at + 1);
        }
        std::uint64_t at = 0;
        int count = 0;
        if (words.size() == 2 && words[0] == "head" && !sawHead && readWhole(words[1], read.offset)) {
            sawHead = true;
        } else if (words.size() == 3 && words[0] == "tries" && readWhole(words[1], at) && readWhole(words[2], count)) {
            read.tries.emplace_back(at, count);
        } else if (words.size() == 2 && words[0] == "done" && readWhole(words[1], at)) {
            read.done.push_back(at);
        } else {
            return false;
        }
    }
    if (!sawHead) return false;
    *this = std::move(read);
    return true;
}

LogQueueFile::LogQueueFile(fs::path file) : file_(std::move(file)) {}

// Written by hand because a mutex and an atomic cannot be moved: the new object starts with its
// own, unlocked and at zero.
LogQueueFile::LogQueueFile(LogQueueFile&& other) noexcept
    : file_(std::move(other.file_)),
      fd_(std::move(other.fd_)),
      size_(other.size_),
      memory_(std::move(other.memory_)),
      buffer_(std::move(other.buffer_)),
      bufferAt_(other.bufferAt_),
      acceptsAppends_(other.acceptsAppends_),
      generation_(other.generation_),
      cuts_(other.cuts_) {}

bool LogQueueFile::isOpen() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return isOpenLocked();
}

// The size as tracked by this object, not asked of the file system.
std::uint64_t LogQueueFile::size() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return sizeLocked();
}

std::uint64_t LogQueueFile::generation() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return generation_;
}

std::uint64_t LogQueueFile::cuts() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return cuts_;
}

void LogQueueFile::acceptAppends() {
    const std::lock_guard<std::mutex> lock(mutex_);
    acceptsAppends_ = true;
}

// Appends to the name itself, adding no path component. For an empty path the result would be a
// bare ".head", so the callers return before using it when the queue is in memory.
fs::path LogQueueFile::headPath() const {
    fs::path head = file_;
    head += ".head";
    return head;
}

LogQueueFile::Opened LogQueueFile::open(std::string& error, bool& tornTail) {
    // Marked before the lock is taken and unmarked after it is released, so tryAppend cannot find
    // the lock held for disk work without also seeing the mark.
    const AtDisk atDisk(atDisk_);
    const std::lock_guard<std::mutex> lock(mutex_);
    tornTail = false;
    acceptsAppends_ = false;
    // Raised even when the opening fails, so a Place from an earlier opening no longer matches and
    // the writer ignores it.
    generation_ += 1;
    cuts_ = 0;
    if (inMemory()) return Opened::Ready;
    fd_.reset();
    buffer_.clear();
    const int raw = engine::openPrivateFile(file_, O_RDWR | O_APPEND | O_CREAT);
    if (raw < 0) {
        error = systemError("cannot be opened");
        // A link or a directory under this name will not go away by waiting; other failures, such
        // as running out of descriptors, may.
        return errno == ELOOP || errno == EISDIR ? Opened::Unusable : Opened::Unavailable;
    }
    auto fd = std::make_unique<engine::FileDescriptor>(raw);
    struct stat info {};
    if (::fstat(fd->get(), &info) != 0) {
        error = systemError("cannot be read");
        return Opened::Unavailable;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "is not a regular file";
        return Opened::Unusable;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxBytes) {
        error = fmt::format("is larger than {} bytes", kMaxBytes);
        return Opened::Unusable;
    }
    // Handed over only after the checks, so isOpen() stays false on the early returns above. size_
    // must be set before the search below, since readAt reads nothing past it.
    fd_ = std::move(fd);
    size_ = static_cast<std::uint64_t>(info.st_size);
    // The last line feed is looked for backwards, a read-ahead at a time.
    std::uint64_t end = size_;
    // With 150000 bytes and the last line feed at 149900, the first window starts at 84464, the
    // line feed is found at 65436 in it, and end becomes 149901: 99 bytes are cut. Without any
    // line feed end reaches 0 and the file is emptied.
    while (end > 0) {
        const std::uint64_t from = end > kReadAhead ? end - kReadAhead : 0;
        if (!readAt(from, static_cast<std::size_t>(end - from))) {
            error = systemError("cannot be read");
            fd_.reset();
            return Opened::Unavailable;
        }
        const std::size_t at = buffer_.rfind('\n');
        if (at != std::string::npos) {
            end = from + at + 1;
            break;
        }
        end = from;
    }
    if (end < size_) {
        if (::ftruncate(fd_->get(), static_cast<off_t>(end)) != 0) {
            error = systemError("cannot be cut to its last whole line");
            fd_.reset();
            return Opened::Unavailable;
        }
        size_ = end;
        tornTail = true;
    }
    // The window may still hold bytes that were just cut, and readLine would serve them without
    // looking at the file.
    buffer_.clear();
    return Opened::Ready;
}

// Replaces the window with up to `count` bytes from `offset`. Fewer bytes at the end of the queue
// still count as success; false means a read error and leaves the window empty, which readLine
// takes as nothing read ahead.
bool LogQueueFile::readAt(std::uint64_t offset, std::size_t count) {
    buffer_.clear();
    bufferAt_ = offset;
    // Never past the end known: a line being appended meanwhile is not read half written.
    const std::uint64_t end = sizeLocked();
    // The comparison comes first because end - offset is unsigned and would wrap. With end 1000
    // and offset 900, a request for 65536 becomes 100.
    count = offset >= end ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(count, end - offset));
    if (inMemory()) {
        if (offset < memory_.size()) buffer_.assign(memory_, static_cast<std::size_t>(offset), count);
        return true;
    }
    const AtDisk atDisk(atDisk_);
    buffer_.resize(count);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(fd_->get(), buffer_.data() + got, count - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            buffer_.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    buffer_.resize(got);
    return true;
}

bool LogQueueFile::append(std::string_view line, std::uint64_t& offset, std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    return appendLocked(line, offset, error);
}

bool LogQueueFile::tryAppend(std::string_view line, Place& place) {
    std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
    // The writer's moments in memory (a line found in its read-ahead) are waited out; its reads,
    // cuts and replacements of the file are not.
    while (!lock.try_lock()) {
        if (atDisk_ > 0) return false;
        std::this_thread::yield();
    }
    if (!acceptsAppends_ || !isOpenLocked()) return false;
    std::string error;
    // A failure is the writer's to report, when it tries the line again.
    if (!appendLocked(line, place.offset, error)) return false;
    // Taken under the same lock as the append, so no opening or cut can fall between the offset
    // and the counts that qualify it.
    place.generation = generation_;
    place.cuts = cuts_;
    return true;
}

// `offset` is set before anything is written, so it means something only when the result is true.
// The line must hold no line feed of its own, since readLine ends a line at the first one.
bool LogQueueFile::appendLocked(std::string_view line, std::uint64_t& offset, std::string& error) {
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line).push_back('\n');
    offset = sizeLocked();
    if (inMemory()) {
        if (memory_.size() + whole.size() > kMemoryBytes) {
            error = "is full (no data folder keeps it)";
            return false;
        }
        memory_ += whole;
        return true;
    }
    if (!isOpenLocked()) {
        error = "is not open";
        return false;
    }
    // The same bound as in open(): a queue of exactly kMaxBytes is accepted by both.
    if (size_ + whole.size() > kMaxBytes) {
        error = fmt::format("has reached {} bytes", kMaxBytes);
        return false;
    }
    // One write call: with O_APPEND the line lands whole at the end, and a process killed around it
    // leaves the line there or not at all.
    const ssize_t n = ::write(fd_->get(), whole.data(), whole.size());
    if (n == static_cast<ssize_t>(whole.size())) {
        // The window stays valid, as the new bytes lie past everything it holds.
        size_ += whole.size();
        return true;
    }
    error = n < 0 ? systemError("cannot be written") : std::string("was written only in part (is the disk full?)");
    // A part written would glue the next line to it: it goes again.
    if (n > 0 && ::ftruncate(fd_->get(), static_cast<off_t>(size_)) != 0) fd_.reset();
    // If the cut failed as well, fd_ is empty now: isOpen() turns false, and the writer's next
    // open() removes the partial line.
    return false;
}

LogQueueFile::Read LogQueueFile::readLine(std::uint64_t offset, std::string& line, std::uint64_t& next) {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::uint64_t from = offset;
    bool tooLong = false;
    while (true) {
        if (from < bufferAt_ || from >= bufferAt_ + buffer_.size()) {
            if (from >= sizeLocked()) return tooLong ? Read::TooLong : Read::End;
            if (!readAt(from, kReadAhead)) return Read::Failed;
            if (buffer_.empty()) return Read::End;
        }
        const auto start = static_cast<std::size_t>(from - bufferAt_);
        const std::size_t at = buffer_.find('\n', start);
        if (at != std::string::npos) {
            next = bufferAt_ + at + 1;
            // The length without the line feed, so a line of exactly kMaxLineBytes is still
            // returned.
            if (tooLong || next - offset - 1 > kMaxLineBytes) {
                if (from == offset) buffer_.clear();  // forget the read-ahead of a long line
                return Read::TooLong;
            }
            if (from == offset) {
                line.assign(buffer_, start, at - start);
                return Read::Line;
            }
            // The line began in the previous read-ahead: read it again, whole, from its start.
            if (!readAt(offset, static_cast<std::size_t>(next - offset))) return Read::Failed;
            line.assign(buffer_, 0, buffer_.size() - 1);
            return Read::Line;
        }
        // For a line at 65500 with its line feed at 65700 and a window ending at 65536, the search
        // goes on from 65536 and finds next = 65701. The 201 bytes from 65500 are then read again
        // and 200 of them returned.
        from = bufferAt_ + buffer_.size();
        // The search goes on past the limit, one window at a time, because `next` must point
        // beyond the long line for the caller to skip it.
        if (from - offset > kMaxLineBytes) tooLong = true;
        buffer_.clear();
        if (from >= sizeLocked()) return Read::End;  // no line feed: only a line cut short ends so
    }
}

// An offset equal to the size passes too: it is where the next line will begin, as when every
// record was accepted.
bool LogQueueFile::startsLine(std::uint64_t offset) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (offset == 0) return true;
    if (offset > sizeLocked() || !readAt(offset - 1, 1)) return false;
    return buffer_ == "\n";
}

bool LogQueueFile::truncate(std::uint64_t expectedSize, std::string& error) {
    const AtDisk atDisk(atDisk_);
    const std::lock_guard<std::mutex> lock(mutex_);
    error.clear();
    // Appends change the size under this same lock, so a line added since the caller looked makes
    // the sizes differ and is not cut away. The empty error tells this case from a failure.
    if (sizeLocked() != expectedSize) return false;
    buffer_.clear();
    if (inMemory()) {
        memory_.clear();
        cuts_ += 1;
        return true;
    }
    if (!isOpenLocked()) {
        error = "is not open";
        return false;
    }
    // The head goes first, and nothing is appended before the file is empty: a head left beside
    // the new queue could name its lines as accepted. A crash between the two sends the accepted
    // records again.
    if (::unlink(headPath().c_str()) != 0 && errno != ENOENT) {
        error = systemError("cannot be emptied: its head cannot be removed");
        return false;
    }
    if (::ftruncate(fd_->get(), 0) != 0) {
        error = systemError("cannot be emptied");
        return false;
    }
    // Counted only once the file is really empty: after a failure above, offsets taken earlier
    // still hold.
    cuts_ += 1;
    size_ = 0;
    return true;
}

// `from` must be the start of a line and no larger than the size, and the caller must lower its
// own offsets by it: after a cut at 700, the line at 820 begins at 120. The kept part passes
// through memory whole, so the writer calls this only when little is left.
bool LogQueueFile::compact(std::uint64_t from, std::string& error) {
    // Held throughout: a line appended meanwhile would go to the file being replaced.
    const AtDisk atDisk(atDisk_);
    const std::lock_guard<std::mutex> lock(mutex_);
    if (inMemory()) {
        memory_.erase(0, static_cast<std::size_t>(std::min<std::uint64_t>(from, memory_.size())));
        buffer_.clear();
        cuts_ += 1;
        return true;
    }
    if (!readAt(from, static_cast<std::size_t>(size_ - from))) {
        error = systemError("cannot be read");
        return false;
    }
    const std::string kept = std::move(buffer_);
    buffer_.clear();
    // On failure fd_ and size_ are untouched and go on describing the old file.
    if (!engine::replacePrivateFile(file_, kept, error)) return false;
    cuts_ += 1;
    // The replaced file is a new one: reopened, so appends go to it.
    const int raw = engine::openPrivateFile(file_, O_RDWR | O_APPEND);
    if (raw < 0) {
        error = systemError("cannot be opened again");
        // The old descriptor still refers to the replaced file, where appended lines would be
        // lost, so it is dropped and the writer opens the path anew.
        fd_.reset();
        return false;
    }
    fd_ = std::make_unique<engine::FileDescriptor>(raw);
    size_ = kept.size();
    return true;
}

bool LogQueueFile::readHead(Head& head, std::string& error) const {
    head = {};
    if (inMemory()) return true;
    const fs::path file = headPath();
    std::error_code ec;
    // Looks at the name itself, without following a link: a link, even one leading nowhere, counts
    // as present and is refused by the read below instead of passing for a missing head.
    if (!fs::exists(fs::symlink_status(file, ec))) return true;
    std::string text;
    if (!engine::readRegularFile(file, text, error, kMaxHeadBytes, engine::FinalLink::Refuse)) return false;
    if (!head.fromData(text)) {
        error = "is not a queue head";
        return false;
    }
    return true;
}

// Takes no lock, like readHead: both use only the path, which does not change while the queue is
// in use.
bool LogQueueFile::writeHead(const Head& head, std::string& error) const {
    if (inMemory()) return true;
    if (!head.empty()) return engine::replacePrivateFile(headPath(), head.toString(), error);
    if (::unlink(headPath().c_str()) != 0 && errno != ENOENT) {
        error = systemError("cannot be removed");
        return false;
    }
    return true;
}

// Moves the queue file alone; the writer removes the head file itself by writing an empty head.
fs::path LogQueueFile::moveAside() const { return engine::moveAside(file_); }

}  // namespace Myapi

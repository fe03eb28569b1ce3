#include "telemetry/LogQueueWriter.h"

#include "engine/platform/Log.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>

namespace Myapi {
namespace {

// While records wait in memory for a file that cannot be written, it is tried again this often.
constexpr auto kRetryWrite = std::chrono::milliseconds(500);

// Unique across the run's queues, so an answer to a post of a queue read before cannot be taken
// for one of the queue read again.
std::atomic<std::uint64_t> g_nextSerial{1};

}  // namespace

LogQueueWriter::LogQueueWriter(LogQueueFile file, std::int64_t nowMs, Expired expired, Post post)
    : file_(std::move(file)), loadedAt_(nowMs), expired_(std::move(expired)), post_(std::move(post)) {
    // The load counts as the first piece of work: a flush waits for it.
    pushed_ = 1;
    thread_ = std::thread([this] { run(); });
}

LogQueueWriter::~LogQueueWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void LogQueueWriter::push(Command command) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        commands_.push_back(std::move(command));
        pushed_ += 1;
    }
    wake_.notify_one();
}

void LogQueueWriter::add(std::string line) {
    Command command;
    if (handedOver_ == 0 && file_.tryAppend(line, command.place)) {
        command.kind = Command::Kind::Appended;
        command.line = std::move(line);
    } else {
        handedOver_ += 1;
        command.kind = Command::Kind::Add;
        command.line = std::move(line);
    }
    push(std::move(command));
}

void LogQueueWriter::answered(std::uint64_t serial, bool accepted) {
    Command command;
    command.kind = Command::Kind::Answer;
    command.serial = serial;
    command.accepted = accepted;
    push(std::move(command));
}

void LogQueueWriter::retry() { push(Command{}); }

void LogQueueWriter::flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t target = pushed_;
    idle_.wait(lock, [&] { return processed_ >= target; });
}

std::vector<ObjectLog> LogQueueWriter::head() {
    Command command;
    command.kind = Command::Kind::Snapshot;
    push(std::move(command));
    flush();
    const std::lock_guard<std::mutex> lock(mutex_);
    return snapshot_;
}

void LogQueueWriter::run() {
    openFile();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        processed_ = 1;
    }
    idle_.notify_all();
    while (true) {
        std::deque<Command> batch;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            const auto ready = [&] { return stop_ || !commands_.empty(); };
            if (!waiting_.empty() || !file_.isOpen()) {
                wake_.wait_for(lock, kRetryWrite, ready);
            } else {
                wake_.wait(lock, ready);
            }
            if (commands_.empty() && stop_) break;
            batch.swap(commands_);
        }
        bool snapshot = false;
        for (Command& command : batch) {
            if (command.kind == Command::Kind::Snapshot) {
                snapshot = true;
            } else {
                apply(command);
            }
        }
        if (!file_.isOpen()) openFile();
        writeWaiting();
        dropAccepted();
        fill();
        dropAccepted();
        std::vector<ObjectLog> out;
        handOut(out);
        // Try counts are on disk before their posts go out.
        saveHead();
        for (const ObjectLog& log : out) post_(log);
        compact();
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            processed_ += batch.size();
            if (snapshot) {
                snapshot_.clear();
                for (const Entry& e : window_) {
                    if (e.state != Entry::State::Done) snapshot_.push_back(e.log);
                }
            }
        }
        idle_.notify_all();
    }
    saveHead();
    if (!waiting_.empty()) lose(waiting_.size(), "the game ended before the file could be written");
    if (lost_ > 0) engine::Log::warning("event log: {} records of this run could not be kept", lost_.load());
}

void LogQueueWriter::apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::Add:
            if (waiting_.size() >= kHeldInMemory) {
                handedOver_ -= 1;
                lose(1, fmt::format("{} records already wait in memory for {}", waiting_.size(), file_.path().string()));
                return;
            }
            waiting_.push_back(std::move(command.line));
            queued_ += 1;
            return;
        case Command::Kind::Appended:
            // A line in a file opened again since was counted by that load; the window reads it
            // from the file when it gets there.
            if (command.place.generation != file_.generation()) return;
            queued_ += 1;
            // Its offset from before a cut points elsewhere now: fill() reads it from the file.
            if (command.place.cuts == file_.cuts()) takeNew(command.place.offset, command.line);
            return;
        case Command::Kind::Answer: {
            Entry* const it = find(command.serial);
            if (it == nullptr || it->state != Entry::State::Handed) return;
            inFlight_ -= 1;
            if (command.accepted) {
                it->state = Entry::State::Done;
                queued_ -= 1;
                headDirty_ = true;
                paused_ = false;
            } else {
                it->state = Entry::State::Waiting;
                paused_ = true;
            }
            return;
        }
        case Command::Kind::Retry: paused_ = false; return;
        case Command::Kind::Snapshot: return;
    }
}

void LogQueueWriter::lose(std::size_t count, const std::string& why) {
    lost_ += count;
    if (warnedLost_) return;
    warnedLost_ = true;
    engine::Log::warning("event log: records are being lost: {}; they are counted, not logged one by one", why);
}

bool LogQueueWriter::openFile() {
    std::string error;
    bool torn = false;
    LogQueueFile::Opened opened = file_.open(error, torn);
    if (opened == LogQueueFile::Opened::Unusable) {
        const std::filesystem::path aside = file_.moveAside();
        engine::Log::warning("event log: {} {}; moved to {} and the queue starts empty", file_.path().string(), error,
                             aside.empty() ? std::string("nowhere (left in place)") : aside.string());
        std::string ignored;
        file_.writeHead({}, ignored);
        opened = aside.empty() ? opened : file_.open(error, torn);
    }
    if (opened != LogQueueFile::Opened::Ready) {
        if (!warnedUnwritable_) {
            engine::Log::warning("event log: {} {}; new records wait in memory until it can be written", file_.path().string(),
                                 error);
        }
        warnedUnwritable_ = true;
        return false;
    }
    if (warnedUnwritable_) engine::Log::info("event log: {} can be written again", file_.path().string());
    warnedUnwritable_ = false;
    if (torn) engine::Log::warning("event log: {} ended in a line cut short, dropped", file_.path().string());
    load();
    return true;
}

void LogQueueWriter::load() {
    LogQueueFile::Head head;
    std::string error;
    if (!file_.readHead(head, error)) {
        engine::Log::warning("event log: {} {}; the queue is read from its start", file_.headPath().string(), error);
        head = {};
    }
    // A head that does not fall on a line of this file is not this file's (one copied without it,
    // a crash between a compaction and its head): from the start, at worst sending records twice.
    if (!file_.startsLine(head.offset)) head = {};
    loadedHead_ = std::move(head);
    head_ = readEnd_ = loadedHead_.offset;
    loadedEnd_ = file_.size();
    // Lines the game appends from here on lie past what this load counts: they are new records.
    file_.acceptAppends();
    headDirty_ = true;
    // One pass to count what waits, holding a line at a time.
    std::size_t count = 0;
    std::size_t skipped = 0;
    std::uint64_t at = head_;
    std::string line;
    while (at < loadedEnd_) {
        std::uint64_t next = 0;
        const LogQueueFile::Read read = file_.readLine(at, line, next);
        if (read == LogQueueFile::Read::Failed || read == LogQueueFile::Read::End) break;
        ObjectLog log;
        const bool done = std::find(loadedHead_.done.begin(), loadedHead_.done.end(), at) != loadedHead_.done.end();
        if (done) {
            // accepted already: not counted, not a dropped line
        } else if (read == LogQueueFile::Read::TooLong || !log.fromData(line)) {
            skipped += 1;
        } else {
            for (const auto& [offset, tries] : loadedHead_.tries) {
                if (offset == at) log.tryCount = std::max(log.tryCount, tries);
            }
            if (expired_(log, loadedAt_)) {
                skipped += 1;
            } else {
                count += 1;
            }
        }
        at = next;
    }
    // A file opened again mid-run is read afresh: answers to what was out are not waited for, and
    // what it holds waits to be asked for.
    window_.clear();
    ahead_.clear();
    inFlight_ = 0;
    paused_ = true;
    queued_ = waiting_.size() + count;
    if (skipped > 0) engine::Log::sdk("event log: {} queued lines dropped at load", skipped);
}

void LogQueueWriter::writeWaiting() {
    while (!waiting_.empty() && file_.isOpen()) {
        std::uint64_t offset = 0;
        std::string error;
        if (!file_.append(waiting_.front(), offset, error)) {
            if (!warnedUnwritable_) {
                engine::Log::warning("event log: {} {}; new records wait in memory until it can be written",
                                     file_.path().string(), error);
            }
            warnedUnwritable_ = true;
            return;
        }
        if (warnedUnwritable_) engine::Log::info("event log: {} can be written again", file_.path().string());
        warnedUnwritable_ = false;
        takeNew(offset, waiting_.front());
        waiting_.pop_front();
        handedOver_ -= 1;
    }
}

void LogQueueWriter::fill() {
    std::string line;
    while (window_.size() < kWindow && readEnd_ < file_.size()) {
        // A new record held ahead joins the window as it stands, posted or not, without being
        // read back.
        if (!ahead_.empty() && ahead_.front().offset == readEnd_) {
            readEnd_ = ahead_.front().next;
            window_.push_back(std::move(ahead_.front()));
            ahead_.pop_front();
            continue;
        }
        std::uint64_t next = 0;
        const LogQueueFile::Read read = file_.readLine(readEnd_, line, next);
        if (read == LogQueueFile::Read::Failed) return;
        if (read == LogQueueFile::Read::End) {
            readEnd_ = file_.size();
            return;
        }
        Entry e;
        if (read == LogQueueFile::Read::Line && makeEntry(readEnd_, next, line, readEnd_ < loadedEnd_, e)) {
            window_.push_back(std::move(e));
        }
        readEnd_ = next;
    }
}

bool LogQueueWriter::makeEntry(std::uint64_t offset, std::uint64_t next, const std::string& line, bool loaded, Entry& e) const {
    e.offset = offset;
    e.next = next;
    if (!e.log.fromData(line)) return false;
    e.fileTries = e.log.tryCount;
    if (loaded) {
        const auto& done = loadedHead_.done;
        if (std::find(done.begin(), done.end(), offset) != done.end()) return false;
        for (const auto& [at, tries] : loadedHead_.tries) {
            if (at == offset) e.log.tryCount = std::max(e.log.tryCount, tries);
        }
        if (expired_(e.log, loadedAt_)) return false;
        // Posted by an earlier run: every post from now on is a retry.
        e.retry = true;
    }
    e.log.serial = g_nextSerial++;
    return true;
}

void LogQueueWriter::takeNew(std::uint64_t offset, const std::string& line) {
    // Read into the window already, or past records that fill() will read before it.
    if (offset < readEnd_ || (!ahead_.empty() && offset <= ahead_.back().offset)) return;
    if (ahead_.size() >= kAhead) return;
    Entry e;
    if (makeEntry(offset, offset + line.size() + 1, line, false, e)) ahead_.push_back(std::move(e));
}

LogQueueWriter::Entry* LogQueueWriter::find(std::uint64_t serial) {
    for (std::deque<Entry>* entries : {&window_, &ahead_}) {
        for (Entry& e : *entries) {
            if (e.log.serial == serial) return &e;
        }
    }
    return nullptr;
}

void LogQueueWriter::dropAccepted() {
    while (!window_.empty() && window_.front().state == Entry::State::Done) window_.pop_front();
    const std::uint64_t head = window_.empty() ? readEnd_ : window_.front().offset;
    if (head != head_) {
        head_ = head;
        headDirty_ = true;
    }
    // The queue has drained: the file starts afresh, without its head file (which the game's
    // appends after it must not meet). A line appended since the look at the size keeps the file as
    // it is, for the next round.
    if (window_.empty() && ahead_.empty() && head_ > 0 && head_ >= file_.size() && file_.isOpen()) {
        std::string error;
        if (!file_.truncate(head_, error)) return;
        head_ = readEnd_ = loadedEnd_ = 0;
        loadedHead_ = {};
        headDirty_ = true;
    }
}

void LogQueueWriter::handOut(std::vector<ObjectLog>& out) {
    handOut(window_, out);
    handOut(ahead_, out);
}

void LogQueueWriter::handOut(std::deque<Entry>& entries, std::vector<ObjectLog>& out) {
    for (Entry& e : entries) {
        if (inFlight_ >= kMaxInFlight) return;
        if (e.state != Entry::State::Waiting || (e.retry && paused_)) continue;
        e.state = Entry::State::Handed;
        inFlight_ += 1;
        if (e.retry) {
            e.log.tryCount += 1;
            headDirty_ = true;
        }
        e.retry = true;
        out.push_back(e.log);
    }
}

void LogQueueWriter::saveHead() {
    if (!headDirty_ || !file_.isOpen()) return;
    LogQueueFile::Head head;
    head.offset = head_;
    noteTries(window_, head);
    noteTries(ahead_, head);
    // What the loaded head said of lines the window has not reached yet still holds.
    for (const auto& tries : loadedHead_.tries) {
        if (tries.first >= readEnd_) head.tries.push_back(tries);
    }
    for (const std::uint64_t done : loadedHead_.done) {
        if (done >= readEnd_) head.done.push_back(done);
    }
    std::string error;
    // Not written, it is written with the next change: meanwhile a crash would send accepted
    // records again or count a try less, never lose one.
    if (file_.writeHead(head, error)) headDirty_ = false;
}

void LogQueueWriter::noteTries(const std::deque<Entry>& entries, LogQueueFile::Head& head) const {
    for (const Entry& e : entries) {
        if (e.state == Entry::State::Done) {
            head.done.push_back(e.offset);
        } else if (e.log.tryCount != e.fileTries) {
            head.tries.emplace_back(e.offset, e.log.tryCount);
        }
    }
}

void LogQueueWriter::compact() {
    const std::uint64_t after = file_.inMemory() ? kCompactBytes / 4 : kCompactAfter;
    if (head_ < after || file_.size() - head_ > kCompactBytes || !file_.isOpen()) return;
    std::string error;
    // The head goes first: a crash before the compacted file stands reads the old one from its
    // start (records sent twice), and one after reads the new one from its start (as it should).
    if (!file_.writeHead({}, error)) return;
    headDirty_ = true;
    if (!file_.compact(head_, error)) {
        engine::Log::warning("event log: {} {}; its accepted records stay until the next try", file_.path().string(), error);
        saveHead();
        return;
    }
    const std::uint64_t shift = head_;
    for (std::deque<Entry>* entries : {&window_, &ahead_}) {
        for (Entry& e : *entries) {
            e.offset -= shift;
            e.next -= shift;
        }
    }
    readEnd_ -= shift;
    head_ = 0;
    loadedEnd_ = loadedEnd_ > shift ? loadedEnd_ - shift : 0;
    LogQueueFile::Head loaded;
    for (const auto& [at, tries] : loadedHead_.tries) {
        if (at >= shift) loaded.tries.emplace_back(at - shift, tries);
    }
    for (const std::uint64_t at : loadedHead_.done) {
        if (at >= shift) loaded.done.push_back(at - shift);
    }
    loadedHead_ = std::move(loaded);
    saveHead();
}

}  // namespace Myapi

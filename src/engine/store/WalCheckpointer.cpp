#include "engine/store/WalCheckpointer.h"

#include "engine/platform/Log.h"

#include <sqlite3.h>

#include <utility>

namespace engine {

WalCheckpointer::WalCheckpointer(std::filesystem::path file) : file_(std::move(file)) {}

WalCheckpointer::~WalCheckpointer() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    asked_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (db_ != nullptr) sqlite3_close(db_);
}

void WalCheckpointer::request() {
    const std::lock_guard lock(mutex_);
    if (waiting_) return;
    waiting_ = true;
    ++requests_;
    if (!thread_.joinable()) thread_ = std::jthread([this] { run(); });
    asked_.notify_one();
}

WalCheckpointer::Fold WalCheckpointer::foldAndWait(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // A fold under way started before the caller's last commit and may leave it behind.
    waiting_ = true;
    const std::uint64_t mine = ++requests_;
    if (!thread_.joinable()) thread_ = std::jthread([this] { run(); });
    asked_.notify_one();
    if (!done_.wait_for(lock, timeout, [&] { return served_ >= mine; })) return Fold::Partial;
    return last_;
}

void WalCheckpointer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        asked_.wait(lock, [this] { return stop_ || waiting_; });
        if (stop_) return;
        waiting_ = false;
        const std::uint64_t serving = requests_;
        lock.unlock();
        const Fold result = fold();
        lock.lock();
        served_ = serving;
        last_ = result;
        done_.notify_all();
    }
}

WalCheckpointer::Fold WalCheckpointer::fold() {
    if (db_ == nullptr) {
        if (unopenable_) return Fold::Unavailable;
        // Only this thread uses the connection. The file is the store's, already claimed and open:
        // a link put in its place since is refused, and nothing is created.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
        if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            Log::warning("Settings file {} cannot be opened a second time to fold its log ({}); the writes fold it",
                         file_.string(), db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory");
            sqlite3_close(db_);
            db_ = nullptr;
            unopenable_ = true;
            return Fold::Unavailable;
        }
        // Not the last connection to close, but should it be, the store's close decides about the log.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // A fold syncs the log before it copies and the file after, as the store's own connection did.
        sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    int logFrames = 0;
    int folded = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &folded);
    // Busy: another connection is folding the same log right now, which is no fault.
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
        if (!failing_) Log::warning("Could not fold the log of settings file {} ({})", file_.string(), sqlite3_errmsg(db_));
        failing_ = true;
        return Fold::Partial;
    }
    failing_ = false;
    return rc == SQLITE_OK && folded == logFrames ? Fold::Whole : Fold::Partial;
}

}  // namespace engine

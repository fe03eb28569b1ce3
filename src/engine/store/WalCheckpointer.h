#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace engine {

// Folds a store's write-ahead log into its file on a thread of its own, through a second
// connection, so that the two syncs of the disk a fold costs never fall on the thread that writes.
// The folds are passive: they never take the write lock, so a write goes on meanwhile, and the
// next write after a fold that left nothing behind starts the log over from its beginning. The
// thread and its connection are made with the first fold asked for: a run that writes little
// never pays for them. Any thread may ask.
class WalCheckpointer {
public:
    // What the last fold did.
    enum class Fold : std::uint8_t { Whole, Partial, Unavailable };

    // `file` is the store's file, its links already resolved; the store keeps it open meanwhile.
    explicit WalCheckpointer(std::filesystem::path file);
    // Waits for a fold under way; one only asked for is left undone.
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer&) = delete;
    WalCheckpointer& operator=(const WalCheckpointer&) = delete;

    // Asks for a fold and returns at once; asks made while one is waiting count once.
    void request();
    // Asks for a fold and waits, `timeout` at most, for one that started after this call: Whole
    // when it folded the whole log, Partial when something held part of it back (another
    // program's read, a failing disk) or the time ran out, Unavailable when the second connection
    // cannot be opened, and the caller has to fold on its own connection.
    Fold foldAndWait(std::chrono::milliseconds timeout);

private:
    void run();
    // One fold; opens the connection first when there is none yet.
    Fold fold();

    const std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::condition_variable asked_;
    std::condition_variable done_;
    // Folds asked for and folds finished, counted: a waiter knows its fold by its number.
    std::uint64_t requests_ = 0;
    std::uint64_t served_ = 0;
    bool waiting_ = false;
    bool stop_ = false;
    Fold last_ = Fold::Partial;
    // Once a fold failed the log hears no more of it until one succeeds again.
    bool failing_ = false;
    // Said once; the store then folds on its own connection.
    bool unopenable_ = false;
    std::jthread thread_;
};

}  // namespace engine

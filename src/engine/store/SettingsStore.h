#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class WalCheckpointer;

// The player's preferences: typed key-value pairs in one SQLite file (settings.sqlite in the data
// folder). Every set is its own transaction, committed to the write-ahead log before it returns, so
// a value that was set survives the process being killed right after.
//
// Every value is read into memory when the store opens and reads come from there alone: a read
// never touches the file, and a tool changing the file while the game runs is not seen until the
// next open. A set goes to the file first and then to memory, so memory always holds what the
// file holds plus the values kept back (below). A key that is missing, stored as another kind, or
// holding a value the asked type cannot represent (e.g. an int edited to 2^40) reads as the
// caller's default, so a bad file never hands the game a surprising value. A value the file
// refuses for what it is logs "Could not store preference value" and the set returns false; the
// game carries on with what it has.
//
// A write that cannot reach the file now is kept in memory instead, where reads see it: another
// program holding the file's write lock (a second game, a tool), a full disk, or any other error
// writing the file. A locked-out write waits a few milliseconds at most, so a lock never stalls a
// tick. Kept values are stored by retryKept(), by the next write while the cause is a lock, and
// when the store closes. The log hears once when values start being kept and once when they are
// stored, never a line per write; unsaved() tells the game, which shows the player.
//
// The write-ahead log is folded into the file by a thread of its own (WalCheckpointer) once it
// holds kLogFoldBytes, and the writes go on meanwhile. Only a burst of writes that brings it to
// kLogCheckpointBytes before a fold is done waits for one, so the log stays at a few hundred
// kilobytes; one that grew longer (while another program's read held its pages) is cut back once
// it has been folded in.
//
// Meant for the main thread. Calls from other threads are serialized by an internal mutex so they
// cannot corrupt the shared prepared statements, but writes wait for one another; a read waits
// only for another thread's read or the moment a write changes memory, never for the file.
class SettingsStore {
public:
    // Why values wait in memory instead of the file.
    enum class Unsaved : std::uint8_t { None, Locked, DiskFull, WriteFailed };

    // What the write-ahead log may gather before a write waits for it to be folded into the file.
    static constexpr int kLogCheckpointBytes = 320 * 1024;
    // What it gathers before the checkpointer starts folding it while the writes go on: the rest,
    // some 120 writes, is room for the writes made during a fold, which takes two syncs of the disk.
    static constexpr int kLogFoldBytes = 192 * 1024;

    // Opens or creates the store. A file that is not a database or fails SQLite's quick check is
    // renamed aside (settings.sqlite.damaged-<UTC time>, with its -wal and -shm), never deleted, and a
    // fresh store takes its place; so does anything there that is not a plain file, such as a
    // symbolic link, which the store never follows. The store and its logs are the player's alone
    // (mode 0600). Returns nullptr with a one-line reason in `error` when no store can
    // be opened at all or it could not be written, e.g. the folder does not exist or the file is
    // read-only, or the disk refuses a write or has less than 64 KiB free: a run whose progress
    // cannot be kept should not start as if it could.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, std::string& error);

    // Calls finish(). A long write-ahead log is folded into the file.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int defaultValue) const;
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view defaultValue) const;

    // Each returns false when the value did not reach the file: refused (and logged), or kept in
    // memory. A NaN float is refused: SQLite would store it as NULL, which the table does not take.
    bool setInt(std::string_view key, int value);
    // Tries once, without waiting, to store the kept values: a game that stops writing, or whose
    // disk was full, gets them into the file soon after the cause is gone. Nearly free when none
    // are kept. The game calls it once a second.
    void retryKept();
    // Last try for the kept values, waiting a little longer for a lock now that no tick waits.
    // Those still unsaved are lost: named in one log line, forgotten, and counted in the result,
    // which is 0 when every value set reached the file. The store stays usable.
    std::size_t finish();
    // Why values are kept in memory now; None when everything set is in the file. Cheap enough
    // to ask every frame, from any thread.
    [[nodiscard]] Unsaved unsaved() const { return unsaved_.load(std::memory_order_relaxed); }
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // Whether the key is stored with any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    // Every stored key in byte order.
    [[nodiscard]] std::vector<std::string> keys() const;

    // Stops the file from growing past its current size (true) or lets it grow again (false):
    // while stopped, any write that needs a new page fails as on a full disk. Tests use it
    // because they run as root, whom file permissions do not stop.
    bool limitGrowthForTesting(bool limited);

private:
    // The alternatives are in the order of the kinds' names in the .cpp.
    using ValueView = std::variant<int, float, std::string_view>;
    using Value = std::variant<int, float, std::string>;
    // What memory holds for a key: nothing for a row no getter can read (an unknown kind, or a
    // value its kind cannot hold), which still counts as stored.
    using Stored = std::optional<Value>;
    // A key whose latest value is kept out of the file, with what the file holds for it (nothing
    // when the file lacks the key), which it reads as again should the value be lost.
    struct Kept {
        std::string key;
        std::optional<Stored> inFile;
    };
    // The write-ahead log's length after the last commit, the length at which the checkpointer is
    // asked to fold it, the length at which a write waits for that, and the bytes a page takes there.
    struct LogCount {
        int pages = 0;
        int foldPages = 0;
        int checkpointPages = 0;
        int frameBytes = 0;
    };

    explicit SettingsStore(sqlite3* db);
    static int afterCommit(void* self, sqlite3* db, const char* schema, int logPages);

    enum class OpenOutcome { Opened, Damaged, Failed };
    static OpenOutcome claimFiles(const std::filesystem::path& file, std::string& reason);
    static OpenOutcome openOnce(const std::filesystem::path& file, std::unique_ptr<SettingsStore>& out, std::string& reason);
    // What a read of `file` that ended in `rc` makes of the open, with its reason: nothing when it
    // read, Damaged for a file SQLite finds damaged or no database, Failed otherwise.
    static std::optional<OpenOutcome> readOutcome(sqlite3* db, int rc, const std::filesystem::path& file, std::string& reason);
    bool prepareStatements(std::string& reason);
    // Reads every row into memory; the SQLite result code.
    int loadValues();

    template <class T>
    bool readValue(std::string_view key, T& out) const;
    bool writeValue(std::string_view key, ValueView value);
    // One upsert in its own transaction; true once it is in the file, else why not in `cause`
    // (None: the file refuses this value) and the reason in `failure`.
    bool upsert(std::string_view key, ValueView value, Unsaved& cause, std::string& failure);
    // A log at its bound waits for a fold, so that the next write starts it over.
    void foldLongLog();
    // Sets the key's value in memory.
    void remember(std::string_view key, ValueView value);
    void keep(std::string_view key, ValueView value);
    // The kept value is given up: the key reads as what the file holds again.
    void forget(Kept& kept);
    // Records why the latest write missed the file, logging a change of cause.
    void noteUnsaved(Unsaved cause, std::string_view key, std::string_view failure);
    void storeKept();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    // Keys kept out of the file, in the order they were first kept: one per key however often it
    // is set, so no more than the few dozen keys the game writes, and a walk finds one.
    std::vector<Kept> kept_;
    std::atomic<Unsaved> unsaved_{Unsaved::None};
    // Pages in the write-ahead log after this connection's last commit, earlier runs' included.
    LogCount log_;
    std::filesystem::path logFile_;
    std::unique_ptr<WalCheckpointer> checkpointer_;
    // Guards the connection, its statement and the kept keys, and is held through a whole write:
    // a bind/step/reset sequence must not interleave with another thread's, which SQLite's own
    // per-call locking would allow, and memory must take the writes in the file's order.
    mutable std::mutex mutex_;
    // Every stored key in byte order, and its value.
    std::map<std::string, Stored, std::less<>> values_;
    // Guards values_, which changes only while both mutexes are held: a writer reads it under
    // mutex_ alone, a reader takes only this one and so never waits for the file.
    mutable std::mutex valuesMutex_;
};

}  // namespace engine

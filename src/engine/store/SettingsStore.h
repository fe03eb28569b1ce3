#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The player's preferences: typed key-value pairs in one SQLite file (settings.sqlite in the data
// folder). Every set is its own transaction, committed to the write-ahead log before it returns, so
// a value that was set survives the process being killed right after.
//
// Reads never write. A key that is missing, stored as another kind, or holding a value the asked
// type cannot represent (e.g. an int edited to 2^40) reads as the caller's default, so a bad file
// never hands the game a surprising value. Writes that cannot be kept log
// "Could not store preference value" and return false; the game carries on with what it has.
//
// Another program holding the file's write lock (a second game, a tool) never stalls a tick: a
// write waits a few milliseconds at most, and one that is locked out is kept in memory, where reads
// see it, and stored with the next write or when the store closes. While values are kept, writes
// only try the lock and do not wait for it again.
//
// Meant for the main thread. Calls from other threads are serialized by an internal mutex so they
// cannot corrupt the shared prepared statements, but they do wait for one another.
class SettingsStore {
public:
    // Opens or creates the store. A file that is not a database or fails SQLite's quick check is
    // renamed aside (settings.sqlite.damaged-<UTC time>, with its -wal and -shm), never deleted, and a
    // fresh store takes its place. Returns nullptr with a one-line reason in `error` when no store can
    // be opened at all or it could not be written, e.g. the folder does not exist or the file is
    // read-only: a run whose progress cannot be kept should not start as if it could.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, std::string& error);

    // Stores the values kept from a lock, waiting a little longer for it now that no tick waits;
    // any still locked out are named in the log. A long write-ahead log is folded into the file.
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int defaultValue) const;
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view defaultValue) const;

    // Each returns false (and logs) when the value did not reach the file: refused, or kept in
    // memory while another program holds the lock. A NaN float is refused: SQLite would store it as
    // NULL, which the table does not take.
    bool setInt(std::string_view key, int value);
    // Tries once, without waiting, to store the values kept from a lock: a game that stops writing
    // still gets them into the file soon after the lock is gone. Nearly free when none are kept.
    void retryKept();
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);

    // Whether the key is stored with any kind.
    [[nodiscard]] bool hasKey(std::string_view key) const;
    // Every stored key in byte order.
    [[nodiscard]] std::vector<std::string> keys() const;

    // Stops the file from growing past its current size, so any write that needs a new page fails
    // as on a full disk. Tests use it because they run as root, whom file permissions do not stop.
    bool limitGrowthForTesting();

private:
    // The alternatives are in the order of the kinds' names in the .cpp.
    using ValueView = std::variant<int, float, std::string_view>;
    using Value = std::variant<int, float, std::string>;
    struct Kept {
        std::string key;
        Value value;
    };

    explicit SettingsStore(sqlite3* db);

    enum class OpenOutcome { Opened, Damaged, Failed };
    static OpenOutcome openOnce(const std::filesystem::path& file, std::unique_ptr<SettingsStore>& out,
                                std::string& reason);
    bool prepareStatements(std::string& reason);

    template <class T, class Use>
    bool readValue(std::string_view key, T& out, Use&& use) const;
    bool writeValue(std::string_view key, ValueView value);
    // One upsert in its own transaction; returns SQLite's result, with the reason in `failure`.
    int upsert(std::string_view key, ValueView value, std::string& failure);
    const Value* findKept(std::string_view key) const;
    void keep(std::string_view key, ValueView value);
    void storeKept();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectValue_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectKey_ = nullptr;
    sqlite3_stmt* selectKeys_ = nullptr;
    // Values locked out of the file, in the order they were first kept; few, as the game writes
    // only on events, so a walk finds one.
    std::vector<Kept> kept_;
    // Pages in the write-ahead log after this connection's last commit, earlier runs' included.
    int logPages_ = 0;
    // Guards the connection, its statements and the kept values: a bind/step/reset sequence must
    // not interleave with another thread's, which SQLite's own per-call locking would allow.
    mutable std::mutex mutex_;
};

}  // namespace engine

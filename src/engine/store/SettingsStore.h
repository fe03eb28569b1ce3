#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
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
// Meant for the main thread. Calls from other threads are serialized by an internal mutex so they
// cannot corrupt the shared prepared statements, but they do wait for one another.
class SettingsStore {
public:
    // Opens or creates the store. A file that is not a database or fails SQLite's quick check is
    // renamed aside (settings.sqlite.damaged-<UTC time>, with its -wal and -shm), never deleted, and a
    // fresh store takes its place. Returns nullptr with the reason in `error` when no store can be
    // opened at all, e.g. the folder does not exist or cannot be written.
    static std::unique_ptr<SettingsStore> open(const std::filesystem::path& file, std::string& error);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    [[nodiscard]] int getInt(std::string_view key, int defaultValue) const;
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue) const;
    [[nodiscard]] std::string getString(std::string_view key, std::string_view defaultValue) const;

    // Each returns false (and logs) when the value could not be kept. A NaN float is never kept:
    // SQLite stores NaN as NULL, which the table refuses.
    bool setInt(std::string_view key, int value);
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
    explicit SettingsStore(sqlite3* db);

    enum class OpenOutcome { Opened, Damaged, Failed };
    static OpenOutcome openOnce(const std::filesystem::path& file, std::unique_ptr<SettingsStore>& out,
                                std::string& reason);
    bool prepareStatements(std::string& reason);

    template <class Use>
    bool readValue(std::string_view key, const char* kind, Use&& use) const;
    template <class Bind>
    bool writeValue(std::string_view key, const char* kind, Bind&& bindValue);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* selectValue_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* selectKey_ = nullptr;
    sqlite3_stmt* selectKeys_ = nullptr;
    // Guards the connection and its statements: a bind/step/reset sequence must not interleave
    // with another thread's, which SQLite's own per-call locking would allow.
    mutable std::mutex mutex_;
};

}  // namespace engine

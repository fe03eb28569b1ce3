#include "engine/store/SettingsStore.h"

#include "engine/platform/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL)";
constexpr const char* kSelectValue = "SELECT value FROM prefs WHERE key = ?1 AND kind = ?2";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSelectKey = "SELECT 1 FROM prefs WHERE key = ?1";
constexpr const char* kSelectKeys = "SELECT key FROM prefs ORDER BY key";

constexpr const char* kKindInt = "int";
constexpr const char* kKindFloat = "float";
constexpr const char* kKindString = "string";

// Long enough to ride out a tool or a second game instance briefly holding the write lock, short
// enough that a stuck lock does not freeze the game for long.
constexpr int kBusyTimeoutMs = 3000;

// The statements are reset before the call returns, so SQLite never reads a bound buffer after its
// owner is gone; that makes SQLITE_STATIC safe and saves a copy per call. An empty string_view may
// carry a null pointer, which SQLite would bind as NULL rather than as an empty string.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void resetStatement(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Runs a pragma, putting the first column of its first row in `out` (empty when there is no row).
int pragmaText(sqlite3* db, const char* sql, std::string& out) {
    out.clear();
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        if (text != nullptr) out = reinterpret_cast<const char*>(text);
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(statement);
    return rc;
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string utcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}Z", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                       tm.tm_hour, tm.tm_min, tm.tm_sec);
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// The -wal and -shm files keep their suffixes after the new name, so the damaged copy can still be
// opened with its log by sqlite3 when someone wants to look at it.
bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string stamp = utcStamp();
    std::error_code ec;
    for (int attempt = 1;; ++attempt) {
        aside = withSuffix(file, ".damaged-" + stamp + (attempt == 1 ? "" : fmt::format("-{}", attempt)));
        if (!fs::exists(aside, ec) && !fs::exists(withSuffix(aside, "-wal"), ec)) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        error = fmt::format("settings file {} is damaged and could not be moved to {}: {}", file.string(),
                            aside.string(), ec.message());
        return false;
    }
    for (const char* sidecar : {"-wal", "-shm"}) {
        const fs::path from = withSuffix(file, sidecar);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, withSuffix(aside, sidecar), ec);
        if (ec) {
            error = fmt::format("could not move {} aside: {}", from.string(), ec.message());
            return false;
        }
    }
    return true;
}

}  // namespace

SettingsStore::SettingsStore(sqlite3* db) : db_(db) {}

SettingsStore::~SettingsStore() {
    for (sqlite3_stmt* statement : {selectValue_, upsert_, selectKey_, selectKeys_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, std::string& error) {
    std::unique_ptr<SettingsStore> store;
    std::string reason;
    OpenOutcome outcome = openOnce(file, store, reason);
    if (outcome == OpenOutcome::Opened) return store;
    if (outcome == OpenOutcome::Failed) {
        error = reason;
        return nullptr;
    }

    fs::path aside;
    if (!moveAside(file, aside, error)) return nullptr;
    Log::warning("Settings file {} was damaged ({}); moved it to {} and started fresh settings", file.string(),
                 reason, aside.string());

    outcome = openOnce(file, store, reason);
    if (outcome == OpenOutcome::Opened) return store;
    error = fmt::format("could not create fresh settings file {}: {}", file.string(), reason);
    return nullptr;
}

SettingsStore::OpenOutcome SettingsStore::openOnce(const std::filesystem::path& file,
                                                   std::unique_ptr<SettingsStore>& out, std::string& reason) {
    out.reset();
    sqlite3* db = nullptr;
    // Our own mutex serializes every use of the connection, so SQLite's per-call locking would only
    // add cost.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int openRc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    // Owning the handle from here on closes it on every early return, even after a failed open.
    std::unique_ptr<SettingsStore> store(new SettingsStore(db));
    if (openRc != SQLITE_OK) {
        reason = fmt::format("cannot open settings file {}: {}", file.string(),
                             db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(openRc));
        return OpenOutcome::Failed;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing the last connection normally checkpoints the log into the file and deletes it; for a
    // damaged file that would change or drop the very evidence we keep, so only a file that passed
    // the checks gets that tidy-up.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first statement reads the header, so "not a database" shows up here as well as in the
    // check's own rows.
    std::string check;
    int rc = pragmaText(db, "PRAGMA quick_check", check);
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    if (rc != SQLITE_OK) {
        reason = fmt::format("cannot read settings file {}: {}", file.string(), sqlite3_errmsg(db));
        return OpenOutcome::Failed;
    }
    if (check != "ok") {
        // The check's findings span lines; the log wants one.
        std::replace(check.begin(), check.end(), '\n', ' ');
        reason = fmt::format("quick check: {}", check);
        return OpenOutcome::Damaged;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    std::string mode;
    rc = pragmaText(db, "PRAGMA journal_mode=WAL", mode);
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    // Without WAL (e.g. a file system lacking shared memory) the store still works, only slower and
    // with the rollback journal's guarantees, so this is no reason to leave the player without settings.
    if (rc != SQLITE_OK || mode != "wal") {
        Log::warning("Settings file {} is not in WAL mode ({})", file.string(),
                     rc != SQLITE_OK ? sqlite3_errmsg(db) : mode);
    }
    // NORMAL in WAL mode skips the sync at each commit: a commit survives the process dying, only a
    // power loss may roll back the last ones, which is fine for preferences.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);

    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    if (rc != SQLITE_OK) {
        reason = fmt::format("cannot create the settings table in {}: {}", file.string(), sqlite3_errmsg(db));
        return OpenOutcome::Failed;
    }
    // The table exists now, so statements that do not compile mean a prefs table of another shape:
    // not a store this code can use, and as unusable as a damaged one.
    if (!store->prepareStatements(reason)) return OpenOutcome::Damaged;

    out = std::move(store);
    return OpenOutcome::Opened;
}

bool SettingsStore::prepareStatements(std::string& reason) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kSelectValue, &selectValue_}, {kUpsert, &upsert_}, {kSelectKey, &selectKey_}, {kSelectKeys, &selectKeys_}};
    for (const auto& [sql, statement] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            reason = fmt::format("settings table has an unexpected shape: {}", sqlite3_errmsg(db_));
            return false;
        }
    }
    return true;
}

template <class Use>
bool SettingsStore::readValue(std::string_view key, const char* kind, Use&& use) const {
    bool found = false;
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        bindText(selectValue_, 1, key);
        bindText(selectValue_, 2, kind);
        const int rc = sqlite3_step(selectValue_);
        if (rc == SQLITE_ROW) {
            found = use(selectValue_);
        } else if (rc != SQLITE_DONE) {
            failure = sqlite3_errmsg(db_);
        }
        // Left unreset, the statement would hold a read transaction open and stall WAL checkpoints.
        resetStatement(selectValue_);
    }
    if (!failure.empty()) Log::warning("Could not read preference value (key '{}': {})", key, failure);
    return found;
}

template <class Bind>
bool SettingsStore::writeValue(std::string_view key, const char* kind, Bind&& bindValue) {
    std::string failure;
    {
        std::lock_guard lock(mutex_);
        bindText(upsert_, 1, key);
        bindText(upsert_, 2, kind);
        bindValue(upsert_);
        const int rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) failure = sqlite3_errmsg(db_);
        resetStatement(upsert_);
        // SQLite rolls an autocommit statement back on error, but some I/O errors may leave a
        // transaction open; a later set must not silently join it and never commit.
        if (!failure.empty() && sqlite3_get_autocommit(db_) == 0) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    if (failure.empty()) return true;
    Log::error("Could not store preference value (key '{}': {})", key, failure);
    return false;
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    readValue(key, kKindInt, [&](sqlite3_stmt* statement) {
        if (sqlite3_column_type(statement, 0) != SQLITE_INTEGER) return false;
        const sqlite3_int64 stored = sqlite3_column_int64(statement, 0);
        if (stored < std::numeric_limits<int>::min() || stored > std::numeric_limits<int>::max()) return false;
        result = static_cast<int>(stored);
        return true;
    });
    return result;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    readValue(key, kKindFloat, [&](sqlite3_stmt* statement) {
        const int type = sqlite3_column_type(statement, 0);
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return false;
        const double stored = sqlite3_column_double(statement, 0);
        // Infinity was stored as such; a finite value beyond float range can only come from an edit.
        if (std::isfinite(stored) && std::fabs(stored) > static_cast<double>(FLT_MAX)) return false;
        result = static_cast<float>(stored);
        return true;
    });
    return result;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    std::string result;
    const bool found = readValue(key, kKindString, [&](sqlite3_stmt* statement) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) return false;
        const auto* text = sqlite3_column_text(statement, 0);
        const int size = sqlite3_column_bytes(statement, 0);
        // A null pointer for a non-empty value means SQLite ran out of memory converting it.
        if (text == nullptr) return size == 0;
        result.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
        return true;
    });
    return found ? result : std::string(defaultValue);
}

bool SettingsStore::setInt(std::string_view key, int value) {
    return writeValue(key, kKindInt, [value](sqlite3_stmt* statement) { sqlite3_bind_int(statement, 3, value); });
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    return writeValue(key, kKindFloat, [value](sqlite3_stmt* statement) {
        sqlite3_bind_double(statement, 3, static_cast<double>(value));
    });
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    return writeValue(key, kKindString, [value](sqlite3_stmt* statement) { bindText(statement, 3, value); });
}

bool SettingsStore::hasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    bindText(selectKey_, 1, key);
    const bool found = sqlite3_step(selectKey_) == SQLITE_ROW;
    resetStatement(selectKey_);
    return found;
}

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> result;
    std::lock_guard lock(mutex_);
    while (sqlite3_step(selectKeys_) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(selectKeys_, 0);
        const int size = sqlite3_column_bytes(selectKeys_, 0);
        if (text != nullptr) result.emplace_back(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    }
    resetStatement(selectKeys_);
    return result;
}

bool SettingsStore::limitGrowthForTesting() {
    std::lock_guard lock(mutex_);
    // SQLite raises a limit below the current page count to that count, so 1 means "as it is now".
    return sqlite3_exec(db_, "PRAGMA max_page_count=1", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace engine

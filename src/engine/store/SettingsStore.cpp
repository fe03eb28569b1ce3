#include "engine/store/SettingsStore.h"

#include "engine/platform/BlockPool.h"
#include "engine/platform/Log.h"
#include "engine/store/WalCheckpointer.h"

#include <fcntl.h>
#include <fmt/chrono.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <system_error>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Unsaved = SettingsStore::Unsaved;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind IN "
    "('int','float','string')), value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// A key stored as anything but text (a tool's blob) is no key a getter could ask for.
constexpr const char* kSelectAll = "SELECT key, kind, value FROM prefs WHERE typeof(key) = 'text'";

// Indexed by the alternative a value holds: int, float, text.
constexpr const char* kKinds[] = {"int", "float", "string"};

// Writes happen during play, so a lock held elsewhere may cost a tick only a few milliseconds;
// a write locked out for longer is kept and stored later. While values are kept, writes only try
// the lock without waiting: a tick that writes ten values must not wait ten times.
constexpr int kBusyTimeoutMs = 5;
// When the store closes no tick is waiting, and a value given up then is lost for good.
constexpr int kCloseBusyTimeoutMs = 1000;
// Every open reads the whole write-ahead log back to rebuild its index, some 3 µs a page. Past
// this many pages in its file the close folds the log into the store and empties it, two syncs of
// the disk and one more at the next first write; an empty run adds about two pages, so that is
// once in some sixty quits. A log started over in play leaves its older pages behind on the disk
// until then.
constexpr int kCloseCheckpointPages = 128;
// A log that grew past this (while another program's read kept its pages from being folded in, or
// under an older version's thousand-page checkpoint) is cut back to it once it starts over: it
// would otherwise keep its largest size on the disk for good. Room for a play checkpoint's worth
// and the commit that crossed it, so a log that stays within it is never cut and regrown.
constexpr int kJournalSizeLimitBytes = SettingsStore::kLogCheckpointBytes + 32 * 1024;
// Each write changes a page or two, and the log takes the whole page: small pages keep the log
// small for the same writes (a quarter of SQLite's 4 KiB) at no cost to a store this size. Only a
// new store takes it; an older one keeps its pages, its log folded in after fewer of them.
constexpr int kPageSize = 1024;
// A start with less room than this on the disk is refused: some sixty writes, and the player would
// see progress going unsaved within the first minute of play. A page of the log may still fit
// into the end of the one it is in when no more room is left, so a write alone does not tell.
constexpr std::uint64_t kStartFreeBytes = 64 * 1024;
// What the log adds to each page it holds.
constexpr int kFrameHeaderBytes = 24;
// A write that found the log at its bound waits this long at most for the fold: two syncs of the
// disk, a few milliseconds on most, more on a slow card; a disk that hangs is not waited out.
constexpr int kFoldWaitMs = 1000;

// The statements are reset before the call returns, so SQLite never reads a bound buffer after its
// owner is gone; that makes SQLITE_STATIC safe and saves a copy per call. An empty string_view may
// carry a null pointer, which SQLite would bind as NULL rather than as an empty string.
int bindText(sqlite3_stmt* statement, int index, std::string_view text) {
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// AddressSanitizer keeps SQLite on the plain heap (see poolSqliteMemory), and these go unused.
#if !defined(__SANITIZE_ADDRESS__)
void* sqliteAllocate(int size) { return BlockPool::allocate(static_cast<std::size_t>(size)); }
void sqliteRelease(void* block) { BlockPool::release(block); }
void* sqliteReallocate(void* block, int size) { return BlockPool::reallocate(block, static_cast<std::size_t>(size)); }
int sqliteSize(void* block) { return static_cast<int>(BlockPool::capacity(block)); }
int sqliteRoundUp(int size) { return static_cast<int>(BlockPool::roundUp(static_cast<std::size_t>(size))); }
int sqliteInit(void* /*unused*/) { return SQLITE_OK; }
void sqliteShutdown(void* /*unused*/) {}
#endif

// A read or write during play allocates and frees SQLite's working memory for the statement and
// the pages it touches; pooled, steady play never reaches malloc. Only possible before SQLite's
// first use in the process, so a program that used SQLite already keeps the plain heap.
// AddressSanitizer keeps it as well, to see every block.
void poolSqliteMemory() {
#if !defined(__SANITIZE_ADDRESS__)
    static std::once_flag pooled;
    std::call_once(pooled, [] {
        static const sqlite3_mem_methods methods{sqliteAllocate, sqliteRelease, sqliteReallocate, sqliteSize,
                                                 sqliteRoundUp,  sqliteInit,    sqliteShutdown,   nullptr};
        sqlite3_config(SQLITE_CONFIG_MALLOC, &methods);
    });
#endif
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

// What a row holds for the getters, by the rules they read with: an int within int's range, a
// float (or an integer, which reads as one) within float's, text; nothing for anything else.
std::optional<std::variant<int, float, std::string>> storedOf(sqlite3_stmt* row) {
    const auto* kindText = sqlite3_column_text(row, 1);
    const std::string_view kind = kindText != nullptr ? reinterpret_cast<const char*>(kindText) : "";
    const int type = sqlite3_column_type(row, 2);
    if (kind == kKinds[0] && type == SQLITE_INTEGER) {
        const sqlite3_int64 stored = sqlite3_column_int64(row, 2);
        if (stored >= std::numeric_limits<int>::min() && stored <= std::numeric_limits<int>::max()) {
            return static_cast<int>(stored);
        }
    } else if (kind == kKinds[1] && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
        const double stored = sqlite3_column_double(row, 2);
        // Infinity was stored as such; a finite value beyond float range can only come from an edit.
        if (!std::isfinite(stored) || std::fabs(stored) <= static_cast<double>(FLT_MAX)) {
            return static_cast<float>(stored);
        }
    } else if (kind == kKinds[2] && type == SQLITE_TEXT) {
        const auto* text = sqlite3_column_text(row, 2);
        const int size = sqlite3_column_bytes(row, 2);
        // A null pointer for a non-empty value means SQLite ran out of memory converting it.
        if (text != nullptr || size == 0) {
            return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size));
        }
    }
    return std::nullopt;
}

// What a failed write says: a passing cause, for which the value is kept and tried again, or None
// for a value the file refuses for what it is (too large, against the table's rules).
Unsaved causeOf(sqlite3* db, int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Unsaved::Locked;
        case SQLITE_FULL: return Unsaved::DiskFull;
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_PROTOCOL: return sqlite3_system_errno(db) == ENOSPC ? Unsaved::DiskFull : Unsaved::WriteFailed;
        default: return Unsaved::None;
    }
}

// SQLite's message for the last failure, with the system's reason where it has one: its "disk I/O
// error" alone would not tell a full disk from a failing one.
std::string failureText(sqlite3* db) {
    const int system = sqlite3_system_errno(db);
    if ((sqlite3_extended_errcode(db) & 0xff) == SQLITE_IOERR && system != 0) {
        return fmt::format("{} ({})", sqlite3_errmsg(db), std::generic_category().message(system));
    }
    return sqlite3_errmsg(db);
}

const char* keptWhile(Unsaved cause) {
    switch (cause) {
        case Unsaved::Locked: return "the settings file was locked";
        case Unsaved::DiskFull: return "the disk was full";
        case Unsaved::WriteFailed:
        case Unsaved::None: break;
    }
    return "the settings file could not be written";
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A value to keep from one only viewed.
template <class T>
auto owned(const T& value) {
    if constexpr (std::is_same_v<T, std::string_view>) return std::string(value);
    else return value;
}

template <class KeptKeys>
auto findByKey(KeptKeys& kept, std::string_view key) {
    return std::find_if(kept.begin(), kept.end(), [key](const auto& k) { return k.key == key; });
}

std::string utcStamp() {
    return fmt::format("{:%Y%m%dT%H%M%SZ}", fmt::gmtime(std::chrono::system_clock::to_time_t(std::chrono::system_clock::now())));
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// The name itself, not what a link there points to.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The -wal and -shm files keep their suffixes after the new name, so the damaged copy can still be
// opened with its log by sqlite3 when someone wants to look at it. A link is moved as the link.
bool moveAside(const fs::path& file, fs::path& aside, std::string& error) {
    const std::string stamp = utcStamp();
    for (int attempt = 1;; ++attempt) {
        aside = withSuffix(file, ".damaged-" + stamp + (attempt == 1 ? "" : fmt::format("-{}", attempt)));
        if (!present(aside) && !present(withSuffix(aside, "-wal"))) break;
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path from = withSuffix(file, suffix);
        if (!present(from)) continue;
        std::error_code ec;
        fs::rename(from, withSuffix(aside, suffix), ec);
        if (ec) {
            error = fmt::format("settings file {} is unusable and could not be moved to {}: {}", from.string(),
                                withSuffix(aside, suffix).string(), ec.message());
            return false;
        }
    }
    return true;
}

// The store holds the player's progress and identifiers: no one else on the machine reads it.
// SQLite gives the -wal and -shm files the mode of the store, so this covers the logs it creates.
constexpr mode_t kPlayerOnly = S_IRUSR | S_IWUSR;

// Makes the store's three files safe to hand to SQLite: Damaged with the reason when one of them
// is a link or not a plain file (SQLite would follow the link or trip over the rest). Creates the
// store for the player alone, and takes from files an older version or a copy left open to others
// what those others may do, keeping the player's own bits: a file made read-only stays so.
}  // namespace

SettingsStore::OpenOutcome SettingsStore::claimFiles(const std::filesystem::path& file, std::string& reason) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = withSuffix(file, suffix);
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (!S_ISREG(st.st_mode)) {
            const char* what = S_ISLNK(st.st_mode) ? "a symbolic link" : "not a plain file";
            reason = fmt::format("{} is {}", path.string(), what);
            return OpenOutcome::Damaged;
        }
    }
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = withSuffix(file, suffix);
        const int create = suffix[0] == '\0' ? O_CREAT : 0;
        // Read-only, as the file may be, and not blocking should something else take its place meanwhile.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | create, kPlayerOnly);
        // One the player may not open (or a folder they may not create it in) is SQLite's to report.
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            // Fails on a file someone else owns; SQLite then finds out whether the player may write it.
            static_cast<void>(::fchmod(fd, st.st_mode & S_IRWXU));
        }
        ::close(fd);
    }
    return OpenOutcome::Opened;
}

SettingsStore::SettingsStore(sqlite3* db) : db_(db) {}

// Counts the log's pages after each commit, which SQLite tells only to a hook that also takes over
// its checkpoint. SQLite's own waits for a thousand pages, a log of 4 MB: on a small or nearly full
// disk, the log itself was what filled it. The fold is the checkpointer's, on its own thread.
int SettingsStore::afterCommit(void* self, sqlite3* /*db*/, const char* /*schema*/, int logPages) {
    auto& store = *static_cast<SettingsStore*>(self);
    store.log_.pages = logPages;
    if (logPages >= store.log_.foldPages) store.checkpointer_->request();
    return SQLITE_OK;
}

SettingsStore::~SettingsStore() {
    finish();
    sqlite3_finalize(upsert_);
    // A fold under way ends first; the close decides about what is left.
    checkpointer_.reset();
    std::error_code ec;
    const std::uintmax_t logBytes = fs::file_size(logFile_, ec);
    if (!ec && logBytes > static_cast<std::uintmax_t>(kCloseCheckpointPages) * static_cast<std::uintmax_t>(log_.frameBytes)) {
        // Another program reading the file keeps its pages in the log: then the log waits for a later close.
        sqlite3_busy_timeout(db_, 0);
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    sqlite3_close(db_);
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::filesystem::path& file, std::string& error) {
    poolSqliteMemory();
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
    Log::warning("Settings file {} was unusable ({}); moved it to {} and started fresh settings", file.string(), reason,
                 aside.string());

    outcome = openOnce(file, store, reason);
    if (outcome == OpenOutcome::Opened) return store;
    error = fmt::format("could not create fresh settings file {}: {}", file.string(), reason);
    return nullptr;
}

std::optional<SettingsStore::OpenOutcome> SettingsStore::readOutcome(sqlite3* db, int rc, const std::filesystem::path& file,
                                                                     std::string& reason) {
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    if (rc != SQLITE_OK) {
        reason = fmt::format("cannot read settings file {}: {}", file.string(), failureText(db));
        return OpenOutcome::Failed;
    }
    return std::nullopt;
}

SettingsStore::OpenOutcome SettingsStore::openOnce(const std::filesystem::path& file, std::unique_ptr<SettingsStore>& out,
                                                   std::string& reason) {
    out.reset();
    const OpenOutcome claimed = claimFiles(file, reason);
    if (claimed != OpenOutcome::Opened) return claimed;
    // SQLite refuses a link anywhere in the name it is given; the data folder may well lie behind
    // one (a home folder on another disk), and the player chose that, so only the file's own name
    // is held to it.
    std::error_code ec;
    const fs::path folder = fs::canonical(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec);
    if (ec) {
        reason = fmt::format("cannot open settings file {}: {}", file.string(), ec.message());
        return OpenOutcome::Failed;
    }
    const fs::path resolved = folder / file.filename();
    sqlite3* db = nullptr;
    // Our own mutex serializes every use of the connection, so SQLite's per-call locking would only
    // add cost. A link put in the store's place since it was claimed is refused, not followed.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
    const int openRc = sqlite3_open_v2(resolved.c_str(), &db, flags, nullptr);
    // Owning the handle from here on closes it on every early return, even after a failed open.
    std::unique_ptr<SettingsStore> store(new SettingsStore(db));
    if (openRc != SQLITE_OK) {
        reason = fmt::format("cannot open settings file {}: {}", file.string(),
                             db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(openRc));
        return OpenOutcome::Failed;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Before anything reads the file: a page size is taken by an empty file only.
    sqlite3_exec(db, fmt::format("PRAGMA page_size={}", kPageSize).c_str(), nullptr, nullptr, nullptr);
    // Closing the last connection would checkpoint the log into the file and delete it: two syncs
    // of the disk at every quit, and a fresh log synced at the next start's first write, which
    // together took most of an empty run's start and quit; for a damaged file, a change to the
    // very evidence we keep. The log stays instead, until it is long enough to slow the next open
    // (see the destructor). What a commit promises is the same either way.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The first statement reads the header, so "not a database" shows up here as well as in the
    // check's own rows.
    std::string check;
    int rc = pragmaText(db, "PRAGMA quick_check", check);
    if (const auto failed = readOutcome(db, rc, file, reason)) return *failed;
    if (check != "ok") {
        // The check's findings span lines; the log wants one.
        std::replace(check.begin(), check.end(), '\n', ' ');
        reason = fmt::format("quick check: {}", check);
        return OpenOutcome::Damaged;
    }

    // SQLite opens a file it may not write read-only without a word, and then every write of the
    // run fails; said now, the player can still be told before playing for nothing.
    if (sqlite3_db_readonly(db, "main") == 1) {
        reason = fmt::format("settings file {} cannot be written (it is read-only for this user)", file.string());
        return OpenOutcome::Failed;
    }

    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * static_cast<std::uint64_t>(disk.f_frsize) < kStartFreeBytes) {
        reason = fmt::format("settings file {} cannot be written (the disk is full)", file.string());
        return OpenOutcome::Failed;
    }

    std::string mode;
    rc = pragmaText(db, "PRAGMA journal_mode=WAL", mode);
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    // Without WAL (e.g. a file system lacking shared memory) the store still works, only slower and
    // with the rollback journal's guarantees, so this is no reason to leave the player without settings.
    if (rc != SQLITE_OK || mode != "wal") {
        Log::warning("Settings file {} is not in WAL mode ({})", file.string(), rc != SQLITE_OK ? sqlite3_errmsg(db) : mode);
    }
    // NORMAL in WAL mode skips the sync at each commit: a commit survives the process dying, only a
    // power loss may roll back the last ones, which is fine for preferences.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, fmt::format("PRAGMA journal_size_limit={}", kJournalSizeLimitBytes).c_str(), nullptr, nullptr, nullptr);
    std::string pageSize;
    pragmaText(db, "PRAGMA page_size", pageSize);
    const int frameBytes = std::max(512, std::atoi(pageSize.c_str())) + kFrameHeaderBytes;
    store->log_.checkpointPages = std::max(1, SettingsStore::kLogCheckpointBytes / frameBytes);
    store->log_.foldPages = std::max(1, SettingsStore::kLogFoldBytes / frameBytes);
    store->log_.frameBytes = frameBytes;

    rc = sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr);
    if (isDamage(rc)) {
        reason = sqlite3_errmsg(db);
        return OpenOutcome::Damaged;
    }
    if (rc != SQLITE_OK) {
        reason = fmt::format("cannot create the settings table in {}: {}", file.string(), failureText(db));
        return OpenOutcome::Failed;
    }
    // A disk failing its writes, or too full for one more page of the log, would lose the whole
    // run's progress while the game seemed to keep it: one write now tells. It rewrites the
    // version number the file already has, the one field of it that no other code reads.
    std::string version;
    rc = pragmaText(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(db, fmt::format("PRAGMA user_version={}", version).c_str(), nullptr, nullptr, nullptr);
    }
    // Another program's lock says nothing about the disk, and the game keeps its values meanwhile.
    const Unsaved cause = rc != SQLITE_OK ? causeOf(db, sqlite3_extended_errcode(db)) : Unsaved::None;
    if (rc != SQLITE_OK && cause != Unsaved::Locked) {
        reason = fmt::format("settings file {} cannot be written ({})", file.string(),
                             cause == Unsaved::DiskFull ? std::string("the disk is full") : failureText(db));
        return OpenOutcome::Failed;
    }
    // The table exists now, so statements that do not compile mean a prefs table of another shape:
    // not a store this code can use, and as unusable as a damaged one.
    if (!store->prepareStatements(reason)) return OpenOutcome::Damaged;
    rc = store->loadValues();
    if (const auto failed = readOutcome(db, rc, file, reason)) return *failed;
    store->checkpointer_ = std::make_unique<WalCheckpointer>(resolved);
    store->logFile_ = withSuffix(resolved, "-wal");
    sqlite3_wal_hook(db, &SettingsStore::afterCommit, store.get());

    out = std::move(store);
    return OpenOutcome::Opened;
}

bool SettingsStore::prepareStatements(std::string& reason) {
    if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
        reason = fmt::format("settings table has an unexpected shape: {}", sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

int SettingsStore::loadValues() {
    sqlite3_stmt* rows = nullptr;
    int rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &rows, nullptr);
    if (rc != SQLITE_OK) return rc;
    const std::lock_guard lock(valuesMutex_);
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const auto* key = sqlite3_column_text(rows, 0);
        const int size = sqlite3_column_bytes(rows, 0);
        if (key == nullptr && size > 0) {
            rc = SQLITE_NOMEM;
            break;
        }
        values_.insert_or_assign(
            std::string(key != nullptr ? reinterpret_cast<const char*>(key) : "", static_cast<std::size_t>(size)),
            storedOf(rows));
    }
    sqlite3_finalize(rows);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

template <class T>
bool SettingsStore::readValue(std::string_view key, T& out) const {
    const std::lock_guard lock(valuesMutex_);
    const auto it = values_.find(key);
    if (it == values_.end() || !it->second) return false;
    // As in the file, a value of another kind reads as the default.
    const T* value = std::get_if<T>(&*it->second);
    if (value != nullptr) out = *value;
    return value != nullptr;
}

bool SettingsStore::writeValue(std::string_view key, ValueView value) {
    std::lock_guard lock(mutex_);
    // Older kept values go first. A lock may be gone by now and costs only a try; a disk that
    // failed is tried again by the retry alone, not with every value the game sets meanwhile.
    if (!kept_.empty() && unsaved() == Unsaved::Locked) storeKept();
    if (!kept_.empty()) {
        // Behind the kept ones, this one would only meet the same cause.
        keep(key, value);
        return false;
    }
    Unsaved cause = Unsaved::None;
    std::string failure;
    if (upsert(key, value, cause, failure)) {
        remember(key, value);
        return true;
    }
    if (cause == Unsaved::None) {
        Log::error("Could not store preference value (key '{}': {})", key, failure);
        return false;
    }
    keep(key, value);
    noteUnsaved(cause, key, failure);
    return false;
}

void SettingsStore::retryKept() {
    const std::lock_guard lock(mutex_);
    if (!kept_.empty()) storeKept();
}

std::size_t SettingsStore::finish() {
    const std::lock_guard lock(mutex_);
    if (kept_.empty()) return 0;
    sqlite3_busy_timeout(db_, kCloseBusyTimeoutMs);
    storeKept();
    const std::size_t lost = kept_.size();
    if (lost == 0) return 0;
    std::string keys;
    for (Kept& kept : kept_) {
        keys += fmt::format("{}'{}'", keys.empty() ? "" : ", ", kept.key);
        forget(kept);
    }
    const Unsaved cause = unsaved();
    Log::error("Could not store preference value{} ({} {}: {}); lost at close", lost == 1 ? "" : "s", lost == 1 ? "key" : "keys",
               keys,
               cause == Unsaved::Locked     ? "the settings file stayed locked"
               : cause == Unsaved::DiskFull ? "the disk stayed full"
                                            : "the settings file could not be written");
    kept_.clear();
    unsaved_.store(Unsaved::None, std::memory_order_relaxed);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    return lost;
}

bool SettingsStore::upsert(std::string_view key, ValueView value, Unsaved& cause, std::string& failure) {
    bindText(upsert_, 1, key);
    bindText(upsert_, 2, kKinds[value.index()]);
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int>) sqlite3_bind_int(upsert_, 3, v);
            if constexpr (std::is_same_v<T, float>) sqlite3_bind_double(upsert_, 3, static_cast<double>(v));
            if constexpr (std::is_same_v<T, std::string_view>) bindText(upsert_, 3, v);
        },
        value);
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) {
        cause = causeOf(db_, sqlite3_extended_errcode(db_));
        failure = failureText(db_);
    }
    resetStatement(upsert_);
    // SQLite rolls an autocommit statement back on error, but some I/O errors may leave a
    // transaction open; a later set must not silently join it and never commit.
    if (rc != SQLITE_DONE && sqlite3_get_autocommit(db_) == 0) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_DONE && log_.pages >= log_.checkpointPages) foldLongLog();
    return rc == SQLITE_DONE;
}

void SettingsStore::foldLongLog() {
    // Only a burst of writes far beyond what play makes gets here: the checkpointer started
    // folding at foldPages and the writes went on meanwhile. Another program's read may hold the
    // log back for as long as it reads; the writes then go on, and the log grows until it is done.
    const WalCheckpointer::Fold fold = checkpointer_->foldAndWait(std::chrono::milliseconds(kFoldWaitMs));
    if (fold == WalCheckpointer::Fold::Unavailable) sqlite3_wal_checkpoint(db_, nullptr);
}

void SettingsStore::remember(std::string_view key, ValueView value) {
    const std::lock_guard lock(valuesMutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::visit([](const auto& v) { return Value(owned(v)); }, value));
        return;
    }
    Stored& stored = it->second;
    std::visit(
        [&stored](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string_view>) {
                // A string set again reuses its buffer.
                if (auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr) {
                    text->assign(v);
                } else {
                    stored.emplace(std::in_place_type<std::string>, v);
                }
            } else {
                stored.emplace(std::in_place_type<T>, v);
            }
        },
        value);
}

void SettingsStore::keep(std::string_view key, ValueView value) {
    if (findByKey(kept_, key) == kept_.end()) {
        if (kept_.empty()) sqlite3_busy_timeout(db_, 0);
        // Only writers change memory, and this one holds mutex_: no lock needed to read it.
        const auto it = values_.find(key);
        kept_.push_back({std::string(key), it != values_.end() ? std::optional<Stored>(it->second) : std::nullopt});
    }
    remember(key, value);
}

void SettingsStore::forget(Kept& kept) {
    const std::lock_guard lock(valuesMutex_);
    const auto it = values_.find(kept.key);
    if (kept.inFile) {
        it->second = std::move(*kept.inFile);
    } else {
        values_.erase(it);
    }
}

void SettingsStore::noteUnsaved(Unsaved cause, std::string_view key, std::string_view failure) {
    const Unsaved was = unsaved();
    // A lock met while the disk was failing says nothing of the disk: that stays the cause shown.
    if (was == cause || (cause == Unsaved::Locked && was != Unsaved::None)) return;
    unsaved_.store(cause, std::memory_order_relaxed);
    Log::warning("Could not store preference value (key '{}': {}); kept to store later", key, failure);
}

// Stops at the first value still kept out: the rest would meet the same cause. A value the file
// refuses for what it is is given up, as a direct write of it would have been.
void SettingsStore::storeKept() {
    std::size_t stored = 0;
    auto next = kept_.begin();
    for (; next != kept_.end(); ++next) {
        Unsaved cause = Unsaved::None;
        std::string failure;
        const ValueView view = std::visit([](const auto& v) -> ValueView { return v; }, *values_.find(next->key)->second);
        if (upsert(next->key, view, cause, failure)) {
            ++stored;
        } else if (cause != Unsaved::None) {
            noteUnsaved(cause, next->key, failure);
            break;
        } else {
            Log::error("Could not store preference value (key '{}': {})", next->key, failure);
            forget(*next);
        }
    }
    kept_.erase(kept_.begin(), next);
    if (!kept_.empty()) return;
    const Unsaved cause = unsaved_.exchange(Unsaved::None, std::memory_order_relaxed);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (stored > 0) Log::info("Stored {} preference values kept while {}", stored, keptWhile(cause));
}

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
    int result = defaultValue;
    readValue(key, result);
    return result;
}

float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    float result = defaultValue;
    readValue(key, result);
    return result;
}

std::string SettingsStore::getString(std::string_view key, std::string_view defaultValue) const {
    std::string result;
    return readValue(key, result) ? result : std::string(defaultValue);
}

bool SettingsStore::setInt(std::string_view key, int value) { return writeValue(key, value); }

bool SettingsStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::error("Could not store preference value (key '{}': not a number)", key);
        return false;
    }
    return writeValue(key, value);
}

bool SettingsStore::setString(std::string_view key, std::string_view value) { return writeValue(key, value); }

bool SettingsStore::hasKey(std::string_view key) const {
    const std::lock_guard lock(valuesMutex_);
    return values_.find(key) != values_.end();
}

std::vector<std::string> SettingsStore::keys() const {
    const std::lock_guard lock(valuesMutex_);
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& entry : values_) result.push_back(entry.first);
    return result;
}

bool SettingsStore::limitGrowthForTesting(bool limited) {
    std::lock_guard lock(mutex_);
    // SQLite raises a limit below the current page count to that count, so 1 means "as it is now".
    const char* sql = limited ? "PRAGMA max_page_count=1" : "PRAGMA max_page_count=4294967294";
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace engine

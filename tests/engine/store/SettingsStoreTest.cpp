/*
 * Puts a settings store through writing, closing and reopening, and through locks, damage, full
 * disks, a killed process and links standing in its place. The fixture gives each test a folder
 * and a store path of its own and collects log lines through a sink, so that tests can count and
 * read them. The store answers from memory, so where the file's content matters a second, raw
 * SQLite connection looks at it. An fdatasync defined here counts syncs by thread for the whole
 * binary, and a derived fixture puts the store on a small disk that can be filled.
 */
#include "engine/store/SettingsStore.h"

#include "engine/platform/Log.h"
#include "support/AllocationCounter.h"
#include "support/SmallDisk.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

// Every sync of the disk that SQLite makes in this binary passes through here, telling the tests
// which thread waited for the disk.
namespace syncs {
// The default id belongs to no running thread, so until a test sets this, syncs from any thread
// count as elsewhere.
inline std::atomic<std::thread::id> watched{};
// Both counts run on through the whole process, whichever test causes the syncs, so a test has to
// zero them before it measures.
inline std::atomic<int> onWatched{0};
inline std::atomic<int> elsewhere{0};
}  // namespace syncs

// A definition in the executable is found before the C library's when the dynamic linker resolves
// the name, and C linkage gives it the same symbol. RTLD_NEXT then finds the next definition in
// the search order, which does the real work; asking for the name without it would find this
// function again and recurse.
extern "C" int fdatasync(int fd) {
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    ++(std::this_thread::get_id() == syncs::watched.load() ? syncs::onWatched : syncs::elsewhere);
    return real(fd);
}

namespace engine {
namespace {

namespace fs = std::filesystem;

using RawDb = std::unique_ptr<sqlite3, int (*)(sqlite3*)>;

// A second connection that looks at the file the way a tool would, bypassing the store.
RawDb openRaw(const fs::path& file) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database, so a
    // test cannot look at a file it made by looking.
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << (db != nullptr ? sqlite3_errmsg(db) : "no handle");
    // Wrapped even after a failed open, because SQLite usually hands out a handle then too and it
    // must be closed. A null handle is fine: unique_ptr does not call its deleter for one.
    return RawDb(db, sqlite3_close);
}

// Gives the first column of each row as text, with NULL as an empty string. If the statement does
// not compile it stays null; the step then returns no row, finalizing null does nothing, and the
// caller gets an empty list beside the reported failure.
std::vector<std::string> column(sqlite3* db, const char* sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        rows.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    // Ends the read before returning. A statement left open would make sqlite3_close refuse to
    // close the connection.
    sqlite3_finalize(statement);
    return rows;
}

void exec(sqlite3* db, const char* sql) {
    // A failing ASSERT returns from this helper only; the calling test is marked as failed but
    // runs on.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening for both reading and writing does not truncate, so bytes outside the written range stay;
// that is how one page in the middle of a database gets overwritten. That mode fails on a missing
// file, which is why a second open, for writing only, creates it.
void writeFile(const fs::path& file, const std::string& bytes, std::streamoff offset = 0) {
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    if (!out) out.open(file, std::ios::binary | std::ios::out);
    out.seekp(offset);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes in each run, so a failing case can be repeated. The unsigned
// arithmetic wraps by definition, and the byte is taken from bits 16 to 23 of the state.
std::string garbage(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (auto& b : bytes) {
        seed = seed * 1103515245U + 12345U;
        b = static_cast<char>(seed >> 16);
    }
    return bytes;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, test name and counter keep runs side by side out of each other's folder. A
        // leftover from an earlier process with the same id is cleared before the folder is made.
        dir_ = fs::path(::testing::TempDir()) / fmt::format("settings-store-{}-{}-{}", ::getpid(), info->name(), counter_++);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "settings.sqlite";
        sink_ = Log::addSink([this](LogLevel level, std::string_view line) {
            // The store has work on other threads, and lines logged there arrive here while the
            // test reads the list, so both sides take the lock.
            std::lock_guard lock(linesMutex_);
            lines_.push_back({level, std::string(line)});
        });
    }

    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        Log::removeSink(sink_);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be deleted does
        // not fail the test.
        fs::remove_all(dir_, ec);
    }

    // EXPECT reports a failed open but does not stop the test, and the null pointer is still
    // returned. Callers therefore ASSERT on the result before they use it.
    std::unique_ptr<SettingsStore> openStore() {
        std::string error;
        auto store = SettingsStore::open(file_, error);
        EXPECT_NE(store, nullptr) << error;
        return store;
    }

    // Returns copies made under the lock, in the order they were logged. Tests take the count
    // before a step and compare it afterwards, so that earlier lines do not disturb them.
    std::vector<std::string> logged(LogLevel level) {
        std::lock_guard lock(linesMutex_);
        std::vector<std::string> result;
        for (const auto& [l, line] : lines_) {
            if (l == level) result.push_back(line);
        }
        return result;
    }

    fs::path dir_;
    fs::path file_;

private:
    // Static, because the framework makes a new fixture object for each test; an ordinary member
    // would start at 0 every time.
    static inline int counter_ = 0;
    int sink_ = 0;
    std::mutex linesMutex_;
    std::vector<std::pair<LogLevel, std::string>> lines_;
};

TEST_F(SettingsStoreTest, ReadsFallBackToDefaultAndWriteNothing) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setString("name", "x"));
    ASSERT_TRUE(store->setInt("count", 3));
    ASSERT_TRUE(store->setFloat("volume", 0.5f));
    ASSERT_TRUE(store->setInt("changed", 7));
    // The second write replaces the kind along with the value, so getInt on this key must fall
    // back from here on, although an int was once stored under it.
    ASSERT_TRUE(store->setString("changed", "now a string"));

    // Rows a person could leave by editing the file: the kind says one thing, the value another.
    auto raw = openRaw(file_);
    ASSERT_EQ(sqlite3_exec(raw.get(),
                           "INSERT INTO prefs VALUES('huge','int',4294967296), ('tiny','int',-2147483649),"
                           "('texty','int','12'), ('realint','int',3.0), ('farfloat','float',1e300),"
                           "('textfloat','float','0.5'), ('blobstr','string',x'41')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    const auto rowCount = column(raw.get(), "SELECT count(*) FROM prefs");
    // Compared below with a later reading on this same connection. The number has a meaning only
    // within one connection, so the later reading must not come from a new one.
    const auto dataVersion = column(raw.get(), "PRAGMA data_version");
    const auto keysBefore = store->keys();

    // Which getters must fall back to their default for each key.
    struct Case {
        // A false flag means that the loop leaves that getter unchecked, not that it must succeed.
        // The four values that can be read are checked by name after the loop.
        const char* key;
        bool intDefault;
        bool floatDefault;
        bool stringDefault;
    };
    const Case cases[] = {
        {"missing", true, true, true},    {"name", true, true, false},       {"count", false, true, true},
        {"volume", true, false, true},    {"changed", true, true, false},    {"huge", true, false, false},
        {"tiny", true, false, false},     {"texty", true, false, false},     {"realint", true, false, false},
        {"farfloat", false, true, false}, {"textfloat", false, true, false}, {"blobstr", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.intDefault) {
            EXPECT_EQ(store->getInt(c.key, 5), 5);
        }
        if (c.floatDefault) {
            EXPECT_EQ(store->getFloat(c.key, 2.5f), 2.5f);
        }
        if (c.stringDefault) {
            EXPECT_EQ(store->getString(c.key, "dflt"), "dflt");
        }
    }
    EXPECT_EQ(store->getString("name", "dflt"), "x");
    EXPECT_EQ(store->getInt("count", 5), 3);
    EXPECT_EQ(store->getFloat("volume", 2.5f), 0.5f);
    EXPECT_EQ(store->getString("changed", "dflt"), "now a string");
    EXPECT_FALSE(store->hasKey("missing"));

    // data_version moves whenever another connection commits, so an unchanged one proves the reads
    // committed nothing.
    EXPECT_EQ(column(raw.get(), "PRAGMA data_version"), dataVersion);
    EXPECT_EQ(column(raw.get(), "SELECT count(*) FROM prefs"), rowCount);
    EXPECT_EQ(store->keys(), keysBefore);
    EXPECT_TRUE(logged(LogLevel::Error).empty());
}

// Reads come from what the store loaded at open and wrote since, never from the file: a tool
// changing the file while the game runs is seen at the next open.
TEST_F(SettingsStoreTest, ReadsComeFromMemoryAndSeeTheFileAsItWasAtOpen) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("level", 1));
    ASSERT_TRUE(store->setString("name", "mine"));
    auto raw = openRaw(file_);
    exec(raw.get(), "UPDATE prefs SET value = 9 WHERE key = 'level'");
    exec(raw.get(), "DELETE FROM prefs WHERE key = 'name'");
    exec(raw.get(), "INSERT INTO prefs VALUES('added', 'int', 4)");

    EXPECT_EQ(store->getInt("level", 0), 1);
    EXPECT_EQ(store->getString("name", ""), "mine");
    EXPECT_FALSE(store->hasKey("added"));
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"level", "name"}));

    // Closed before the next open. Assigning openStore() directly would run the right side first
    // and have two stores on the file at the same time.
    store.reset();
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("level", 0), 9);
    EXPECT_EQ(store->getInt("added", 0), 4);
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"added", "level"}));
}

TEST_F(SettingsStoreTest, ValuesRoundTripAndSurviveReopen) {
    using Value = std::variant<int, float, std::string>;
    // The type held by each variant decides which setter and getter are used. The values sit at
    // the edges of their kind: the ends of int, the smallest denormal float, infinity, an empty
    // string, an empty key, and a string built with its length so that the byte after the NUL is
    // kept.
    const std::vector<std::pair<std::string, Value>> values = {
        {"int.zero", 0},
        {"int.negative", -42},
        {"int.min", INT_MIN},
        {"int.max", INT_MAX},
        {"float.pi", 3.14159274f},
        {"float.negative", -0.125f},
        {"float.smallest", FLT_TRUE_MIN},
        {"float.max", FLT_MAX},
        {"float.infinity", std::numeric_limits<float>::infinity()},
        {"string.empty", std::string()},
        {"string.unicode", std::string("Grüße, 世界 🍔")},
        {"string.embedded-nul", std::string("a\0b", 3)},
        {"string.long", std::string(20000, 'z')},
        {"", std::string("empty key")},
        {"ключ", 9},
    };

    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("int.max", 1));  // Overwritten below: the last write wins.
    for (const auto& [key, value] : values) {
        const bool stored = std::visit(
            [&, &k = key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Only the branch for the held type is compiled for each instantiation; an
                // ordinary if would also have to compile setInt with a string.
                if constexpr (std::is_same_v<T, int>) return store->setInt(k, v);
                if constexpr (std::is_same_v<T, float>) return store->setFloat(k, v);
                if constexpr (std::is_same_v<T, std::string>) return store->setString(k, v);
            },
            value);
        EXPECT_TRUE(stored) << key;
    }

    std::vector<std::string> expectedKeys;
    for (const auto& entry : values) expectedKeys.push_back(entry.first);
    // keys() is expected in byte order, which is how std::string compares. The empty key comes
    // first, and the Cyrillic one last, as its UTF-8 bytes are above those of ASCII.
    std::sort(expectedKeys.begin(), expectedKeys.end());

    const auto expectAll = [&](const SettingsStore& s) {
        for (const auto& [key, value] : values) {
            SCOPED_TRACE(key);
            EXPECT_TRUE(s.hasKey(key));
            // The fallbacks 17 and "dflt" do not occur in the table, so a getter that wrongly fell
            // back cannot pass for one that read its value.
            if (const int* i = std::get_if<int>(&value)) {
                EXPECT_EQ(s.getInt(key, 17), *i);
            }
            if (const float* f = std::get_if<float>(&value)) {
                EXPECT_EQ(s.getFloat(key, 17.0f), *f);
            }
            if (const auto* str = std::get_if<std::string>(&value)) {
                EXPECT_EQ(s.getString(key, "dflt"), *str);
            }
        }
        EXPECT_EQ(s.keys(), expectedKeys);
        EXPECT_FALSE(s.hasKey("absent"));
    };
    // Run once on the live store, which answers from memory, and again after reopening, when the
    // same values have to come from disk.
    expectAll(*store);
    store.reset();
    // Closing syncs nothing to the disk: the log stays, and the next open reads it.
    EXPECT_TRUE(fs::exists(fs::path(file_) += "-wal"));
    store = openStore();
    ASSERT_NE(store, nullptr);
    expectAll(*store);
}

// Each open reads the whole log back: one left to grow would make every start slower than the last.
TEST_F(SettingsStoreTest, ALongLogIsFoldedIntoTheFileAtCloseAndAShortOneStays) {
    // += appends to a copy of the path without a separator, giving settings.sqlite-wal beside the
    // store. With / it would name a file inside it.
    const fs::path log = fs::path(file_) += "-wal";
    const struct {
        int writes;
        bool emptied;
    } cases[] = {{10, false}, {200, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writes);
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        // Every write is a commit of its own, and each commit appends at least one page to the log.
        for (int i = 0; i < c.writes; ++i) ASSERT_TRUE(store->setInt("count", i));
        store.reset();
        ASSERT_TRUE(fs::exists(log));
        // A folded log is cut to zero bytes but not deleted, so the check above asks that it
        // exists in both cases and only its size tells them apart.
        EXPECT_EQ(fs::file_size(log) == 0, c.emptied);
        store = openStore();
        ASSERT_NE(store, nullptr);
        // The loop writes 0 up to writes - 1, so 9 or 199 must come back: from the log after the
        // short run, from the main file after the long one.
        EXPECT_EQ(store->getInt("count", -1), c.writes - 1);
    }
}

TEST_F(SettingsStoreTest, FileHasExactSchemaInWalMode) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    store.reset();
    store = openStore();  // Opening an existing store must leave its schema as it is.
    ASSERT_NE(store, nullptr);

    auto raw = openRaw(file_);
    // SQLite keeps the text of the CREATE statement, so a change in spacing or in the order of the
    // columns fails here, as does a second table.
    EXPECT_EQ(column(raw.get(), "SELECT sql FROM sqlite_master WHERE type = 'table'"),
              std::vector<std::string>{"CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL CHECK (kind "
                                       "IN ('int','float','string')), value NOT NULL)"});
    // WAL mode is recorded in the database file, so another connection sees it without setting it.
    EXPECT_EQ(column(raw.get(), "PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

TEST_F(SettingsStoreTest, WriteThatCannotBeKeptIsLoggedAndRefused) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("small", 1));

    struct Case {
        const char* name;
        // Makes the write that must be refused and returns the setter's answer.
        std::function<bool(SettingsStore&)> write;
        const char* key;
    };
    // A full file is no reason to refuse: its values are kept (see the tests of a full disk).
    const Case cases[] = {
        {"NaN", [](SettingsStore& s) { return s.setFloat("nan", std::nanf("")); }, "nan"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Errors are counted around the write, so that exactly one new line can be demanded for
        // each case.
        const std::size_t errorsBefore = logged(LogLevel::Error).size();
        EXPECT_FALSE(c.write(*store));
        const auto errors = logged(LogLevel::Error);
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        const std::string& line = errors.back();
        // rfind with position 0 looks at the start of the line only: a plain "begins with" check.
        EXPECT_EQ(line.rfind("Could not store preference value", 0), 0U) << line;
        EXPECT_NE(line.find(c.key), std::string::npos) << line;
        EXPECT_EQ(line.find("vvvv"), std::string::npos) << "the value must not be logged";
        // A refused value does not enter memory either. This is what sets it apart from a value
        // kept during a lock or on a full disk, which stays readable.
        EXPECT_FALSE(store->hasKey(c.key));
    }

    // The game goes on: what was stored stays readable, and writes that fit still work.
    EXPECT_EQ(store->getInt("small", 0), 1);
    EXPECT_TRUE(store->setInt("small", 2));
    store.reset();
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("small", 0), 2);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"small"});
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideAndFreshStoreOpens) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"not a database",
         [](const fs::path& file) {
             writeFile(file, garbage(8192, 1));
             writeFile(fs::path(file) += "-wal", garbage(4096, 2));
         }},
        {"corrupt table page",
         [this](const fs::path& file) {
             {
                 // Opened in a block of its own, so that the store is closed before its file is
                 // folded and overwritten.
                 auto store = openStore();
                 ASSERT_NE(store, nullptr);
                 ASSERT_TRUE(store->setString("lost", "value"));
             }
             // The store leaves its pages in the log at close; into the file with them, where the damage goes.
             exec(openRaw(file).get(), "PRAGMA wal_checkpoint(TRUNCATE)");
             // Page 2 is the prefs table's root; the header and schema on page 1 stay intact.
             const std::size_t pageSize = std::stoul(column(openRaw(file).get(), "PRAGMA page_size").at(0));
             // Pages count from 1, so page 2 begins one page size into the file: with 4096-byte
             // pages the garbage covers bytes 4096 to 8191.
             writeFile(file, garbage(pageSize, 3), static_cast<std::streamoff>(pageSize));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage(file_);
        // Both files are read before the store opens, because opening moves them away and puts new
        // ones in their place.
        const std::string damagedBytes = readFile(file_);
        const std::string damagedWal = readFile(fs::path(file_) += "-wal");
        const std::size_t warningsBefore = logged(LogLevel::Warning).size();

        auto store = openStore();
        ASSERT_NE(store, nullptr);
        EXPECT_TRUE(store->keys().empty());
        EXPECT_TRUE(store->setInt("fresh", 1));
        EXPECT_EQ(store->getInt("fresh", 0), 1);

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            // The log and the shared-memory file move along under the same new name with their
            // suffix, so they are left out to count one entry for each damaged store.
            if (name.rfind("settings.sqlite.damaged-", 0) == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1U);
        EXPECT_EQ(readFile(aside[0]), damagedBytes);
        // readFile gives an empty string for a missing log as well as an empty one; with nothing
        // in it to lose, there is nothing to compare.
        if (!damagedWal.empty()) {
            EXPECT_EQ(readFile(fs::path(aside[0]) += "-wal"), damagedWal);
        }

        const auto warnings = logged(LogLevel::Warning);
        ASSERT_GT(warnings.size(), warningsBefore);
        // Searches only the warnings added by this case and wants both paths in the same line, so
        // that whoever reads it can find the old file again.
        const bool named = std::any_of(
            warnings.begin() + static_cast<std::ptrdiff_t>(warningsBefore), warnings.end(), [&](const std::string& line) {
                return line.find(file_.string()) != std::string::npos && line.find(aside[0].string()) != std::string::npos;
            });
        EXPECT_TRUE(named) << "the warning names the damaged file and where it went";
    }
}

TEST_F(SettingsStoreTest, UnopenablePathGivesNullAndReason) {
    writeFile(dir_ / "plain-file", "not a folder");
    // Neither path can be opened: in one a plain file stands where a folder is needed, in the
    // other the folder is missing, and open does not create it. The reason has to name the path in
    // both.
    for (const fs::path& file : {dir_ / "plain-file" / "settings.sqlite", dir_ / "missing" / "settings.sqlite"}) {
        SCOPED_TRACE(file.string());
        std::string error;
        EXPECT_EQ(SettingsStore::open(file, error), nullptr);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
}

TEST_F(SettingsStoreTest, CompletedWritesSurviveKill) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The child does the writing and reports the index of each finished write through the pipe;
    // the parent decides when it dies.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child must not hold the read end itself, or a write to the pipe would still find a
        // reader after the parent had died.
        close(fds[0]);
        std::string error;
        auto store = SettingsStore::open(file_, error);
        // _exit skips the exit handlers and the test framework's own ending, which belong to the
        // parent. The codes 2, 3 and 4 tell a failed open, a failed store and a failed report
        // apart.
        if (store == nullptr) _exit(2);
        // Far more than the parent waits for, so the kill lands mid-burst; a parent that died
        // closes the pipe and the next report ends the child.
        for (int i = 0; i < 1000000; ++i) {
            // The value is worked out from the index, so k3 must hold 22 and a value under the
            // wrong key shows. It is never -1, the fallback used when reading back. The report
            // below is sent only once setInt has returned true.
            if (!store->setInt(fmt::format("k{}", i), i * 7 + 1)) _exit(3);
            if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
        }
        _exit(0);
    }
    // While the parent held a write end of its own, its reads would never see the end of the pipe
    // after the child is gone, and the draining loop below would hang.
    close(fds[1]);

    // A read may return fewer bytes than asked, so the four bytes of an index are gathered piece
    // by piece. End of pipe and errors both return false and leave a half-read index unused.
    const auto readReport = [&](int& index) {
        std::size_t got = 0;
        while (got < sizeof index) {
            const ssize_t n = read(fds[0], reinterpret_cast<char*>(&index) + got, sizeof index - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return true;
    };
    int last = -1;
    int reports = 0;
    for (int index = 0; reports < 100 && readReport(index); ++reports) last = index;
    // SIGKILL gives the store no chance to close. The system still holds what the process had
    // written, so this covers a crash of the game and not a loss of power.
    kill(child, SIGKILL);
    // Reports already in the pipe were completed writes too.
    for (int index = 0; readReport(index);) last = index;
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An ordinary exit would mean that one of the child's own steps failed, or that it finished
    // before the kill; the test would then have proved nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended on its own with status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
    // A hundred reports numbered from 0 reach at least index 99. Fewer means that the pipe ended
    // early.
    ASSERT_GE(last, 99);

    auto store = openStore();
    ASSERT_NE(store, nullptr);
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(store->getInt(fmt::format("k{}", i), -1), i * 7 + 1) << "write " << i << " was reported done";
    }
    // At least, not exactly: the child may have finished one more write and been killed before it
    // could report it.
    EXPECT_GE(store->keys().size(), static_cast<std::size_t>(last) + 1);
    EXPECT_TRUE(logged(LogLevel::Warning).empty()) << "the killed writer's file is not damaged";
}

TEST_F(SettingsStoreTest, CallsFromSeveralThreadsStayConsistent) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied into the thread, because the loop changes its own t while the threads run;
        // the rest is shared by reference and outlives them through the join below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread stays with ten names of its own, such as t2.7 for i = 37. No other
                // thread writes them, so a value read back must be the one just written.
                const std::string key = fmt::format("t{}.{}", t, i % 10);
                if (!store->setInt(key, i)) ++failures;
                if (store->getInt(key, -1) != i) ++failures;
                if (!store->setString(key + ".s", key)) ++failures;
                if (store->getString(key + ".s", "") != key) ++failures;
                if (store->keys().empty()) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Four threads with ten int keys and ten string keys each.
    EXPECT_EQ(store->keys().size(), 80U);
}

// The game reads and writes its counters during play, where a tick allocates nothing.
TEST_F(SettingsStoreTest, NumbersAreReadAndWrittenWithoutAllocating) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // The first rounds warm SQLite's pooled memory; every malloc counts, SQLite's own included.
    constexpr int kRounds = 3;
    for (int round = 1; round <= kRounds; ++round) {
        // A new scope counts from zero in each round. The keys exist after the first round, so
        // later rounds overwrite entries instead of adding them, and only the last round has to be
        // free of allocations.
        allocation_counter::Scope scope;
        EXPECT_TRUE(store->setInt("game_res_gold", round));
        EXPECT_TRUE(store->setFloat("volume", 0.5f));
        EXPECT_EQ(store->getInt("game_res_gold", 0), round);
        EXPECT_EQ(store->getFloat("volume", 0.0f), 0.5f);
        if (round == kRounds) {
            EXPECT_EQ(scope.allocations(), 0);
        }
    }
}

TEST_F(SettingsStoreTest, WritesDuringAnotherProgramsLockAreKeptAndStoredOnceItIsFree) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("level", 1));
    auto other = openRaw(file_);
    // In WAL mode this shuts out other writers but not readers, so the store can still open and
    // read while it lasts.
    exec(other.get(), "BEGIN EXCLUSIVE");

    // False here means "not in the file yet": the value stays in memory, and unsaved() gives the
    // cause.
    EXPECT_FALSE(store->setInt("level", 2));
    EXPECT_FALSE(store->setString("name", "during the lock"));
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::Locked);
    // Said once when the keeping starts, not for every value kept.
    const auto warnings = logged(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings.back().rfind("Could not store preference value (key 'level': database is locked)", 0), 0U)
        << warnings.back();

    // The game reads what it wrote last, by the same kind rules as stored values.
    EXPECT_EQ(store->getInt("level", 0), 2);
    // The kept value is an int, so asking for it as a float gives the fallback of 0.5 and not 2.0.
    EXPECT_EQ(store->getFloat("level", 0.5f), 0.5f);
    EXPECT_EQ(store->getString("name", ""), "during the lock");
    EXPECT_TRUE(store->hasKey("name"));
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"level", "name"}));
    // The file still holds the single row from before the lock, so the answers above can only have
    // come from memory.
    EXPECT_EQ(column(other.get(), "SELECT value FROM prefs ORDER BY key"), std::vector<std::string>{"1"});

    exec(other.get(), "COMMIT");
    // The next write takes the kept ones along.
    EXPECT_TRUE(store->setInt("coins", 5));
    EXPECT_EQ(column(other.get(), "SELECT key || '=' || value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"coins=5", "level=2", "name=during the lock"}));
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::None);
    // Storing the kept values adds no second warning.
    EXPECT_EQ(logged(LogLevel::Warning).size(), 1U);
    EXPECT_TRUE(logged(LogLevel::Error).empty());
}

// A game that writes nothing more after the lock goes still gets its values into the file.
TEST_F(SettingsStoreTest, KeptWritesAreRetriedWithoutANewWrite) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    auto other = openRaw(file_);
    exec(other.get(), "BEGIN EXCLUSIVE");
    EXPECT_FALSE(store->setInt("level", 2));
    const std::size_t errors = logged(LogLevel::Error).size();
    // Tried while the lock still holds, so the value must survive a failed retry and still be
    // there for the next one.
    store->retryKept();
    EXPECT_EQ(logged(LogLevel::Error).size(), errors);  // still locked: kept, nothing more said
    exec(other.get(), "COMMIT");
    store->retryKept();
    EXPECT_EQ(column(other.get(), "SELECT key || '=' || value FROM prefs"), std::vector<std::string>{"level=2"});
}

TEST_F(SettingsStoreTest, WritesKeptDuringALockAreStoredAtClose) {
    {
        auto before = openStore();
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(before->setInt("level", 1));
    }
    auto other = openRaw(file_);
    exec(other.get(), "BEGIN EXCLUSIVE");
    // Reading needs no lock in WAL mode, so the store opens while another program writes.
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("level", 0), 1);
    EXPECT_FALSE(store->setInt("level", 3));
    // The lock goes without a retry or another write by the test, which leaves storing the value
    // to the close.
    exec(other.get(), "COMMIT");

    store.reset();
    EXPECT_EQ(column(other.get(), "SELECT value FROM prefs WHERE key = 'level'"), std::vector<std::string>{"3"});
}

TEST_F(SettingsStoreTest, AValueStillLockedOutAtCloseIsNamedInTheLog) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    auto other = openRaw(file_);
    exec(other.get(), "BEGIN EXCLUSIVE");
    EXPECT_FALSE(store->setInt("level", 4));
    const std::size_t errorsBefore = logged(LogLevel::Error).size();
    // The lock is still held, so the final attempt at close fails and the value is gone with the
    // store. The one error line names its key; the lock is released only after the checks.
    store.reset();
    const auto errors = logged(LogLevel::Error);
    ASSERT_EQ(errors.size(), errorsBefore + 1);
    EXPECT_EQ(errors.back().rfind("Could not store preference value (key 'level'", 0), 0U) << errors.back();
    exec(other.get(), "COMMIT");
}

TEST_F(SettingsStoreTest, AFileThePlayerCannotWriteIsRefusedAtOpenWithTheReason) {
    {
        auto before = openStore();
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(before->setInt("level", 7));
    }
    // A folder the player owns holding a store they may only read, as after a copy from a backup.
    ASSERT_TRUE(unprivileged::share(dir_));
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path path = fs::path(file_) += suffix;
        // A closed store need not leave each of these files behind, so a missing one is passed
        // over.
        if (!fs::exists(path)) continue;
        // Run as root, the test has made the files as root's, and only root may give them to
        // another user. Otherwise they already belong to the user running the test.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(path.c_str(), unprivileged::kUser, unprivileged::kGroup), 0) << path;
        }
        fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The callback closes the read end that this test reads from below, so it must run in a
    // process of its own. A string set there would stay there, which is why the reason travels
    // through the pipe.
    const int code = unprivileged::run([&] {
        close(fds[0]);
        std::string error;
        const bool opened = SettingsStore::open(file_, error) != nullptr;
        const auto written = write(fds[1], error.data(), error.size());
        // The condition groups as (opened || short write) ? 1 : 0, so 0 means both that the open
        // was refused and that the whole reason was sent.
        return opened || written != static_cast<ssize_t>(error.size()) ? 1 : 0;
    });
    // Without this the loop below would wait for ever for the end of the pipe. It starts only
    // after run has returned, so the reason has to fit in the pipe's buffer.
    close(fds[1]);
    std::string reason;
    char buffer[512];
    for (ssize_t n = 0; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        reason.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);

    EXPECT_EQ(code, 0) << "the store opened: " << reason;
    EXPECT_NE(reason.find(file_.string()), std::string::npos) << reason;
    EXPECT_NE(reason.find("cannot be written"), std::string::npos) << reason;
    EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
    auto after = openStore();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getInt("level", 0), 7) << "the file is left as it was";
}

// The file stopped from growing stands in for a full disk: SQLite reports both as "full".
TEST_F(SettingsStoreTest, AFullFileKeepsValuesInMemoryAndStoresThemOnceThereIsRoom) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("small", 1));
    // From here the database may not grow, while the store and its values in memory go on as
    // before.
    ASSERT_TRUE(store->limitGrowthForTesting(true));

    // Too large for any room left in the existing pages, and made of one letter, so that a piece
    // of it in a log line is easy to find.
    const std::string secret(100000, 'v');
    EXPECT_FALSE(store->setString("big", secret));
    EXPECT_FALSE(store->setInt("small", 2));
    // All 500 writes go to one key and each replaces the last, so they leave a single kept value,
    // 499.
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(store->setInt("count", i));
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::DiskFull);
    EXPECT_EQ(store->getString("big", ""), secret);
    EXPECT_EQ(store->getInt("small", 0), 2);
    EXPECT_EQ(store->getInt("count", 0), 499);
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"big", "count", "small"}));
    auto raw = openRaw(file_);
    EXPECT_EQ(column(raw.get(), "SELECT key || '=' || value FROM prefs"), std::vector<std::string>{"small=1"});

    // Tried again and still full: nothing more is said.
    store->retryKept();
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::DiskFull);
    const auto warnings = logged(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1U) << "one line, however many writes";
    EXPECT_EQ(warnings[0].rfind("Could not store preference value (key 'big': database or disk is full)", 0), 0U) << warnings[0];
    EXPECT_EQ(warnings[0].find("vvvv"), std::string::npos) << "the value must not be logged";
    EXPECT_TRUE(logged(LogLevel::Error).empty());

    ASSERT_TRUE(store->limitGrowthForTesting(false));
    store->retryKept();
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::None);
    // Lengths instead of values keep the expected text short: 499 has three digits and 2 has one.
    // That small is 2 and no longer 1 was checked above, in memory.
    EXPECT_EQ(column(raw.get(), "SELECT key || '=' || length(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"big=100000", "count=3", "small=1"}));
    const auto infos = logged(LogLevel::Info);
    ASSERT_FALSE(infos.empty());
    // Keys are counted, not writes: big, small and count make 3, although 502 writes were refused.
    EXPECT_EQ(infos.back(), "Stored 3 preference values kept while the disk was full");
    // finish returns how many values were lost, and by now all are in the file.
    EXPECT_EQ(store->finish(), 0U);
}

// What "lost" means: set, but still only in memory when the store closes.
TEST_F(SettingsStoreTest, ValuesStillUnsavedAtTheEndAreLostNamedAndCounted) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->limitGrowthForTesting(true));
    EXPECT_FALSE(store->setString("big", std::string(100000, 'v')));
    EXPECT_FALSE(store->setInt("level", 3));
    // The last attempt to store the two kept values fails as well, so both are given up and
    // counted.
    EXPECT_EQ(store->finish(), 2U);
    const auto errors = logged(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_EQ(errors[0], "Could not store preference values (keys 'big', 'level': the disk stayed full); lost at close");
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::None);
    // A lost value is dropped from memory too, so the getter falls back, and the second finish has
    // nothing left to count.
    EXPECT_EQ(store->getInt("level", 0), 0);
    EXPECT_EQ(store->finish(), 0U);
}

// SQLite's own checkpoint waits for a thousand pages: a 4 MB log for a store of a few pages.
TEST_F(SettingsStoreTest, TheWriteAheadLogStaysSmallWhateverTheWrites) {
    const fs::path log = fs::path(file_) += "-wal";
    // The log's header, then a page and its frame header for each page of a commit.
    constexpr std::uintmax_t kBound = SettingsStore::kLogCheckpointBytes + 32 + 4 * (4096 + 24);
    static_assert(kBound < 360 * 1024);
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        std::uintmax_t largest = 0;
        for (int i = 0; i < 6000; ++i) {
            const std::string name(200, static_cast<char>('a' + i % 26));
            // Every third write is a number, under 50 different keys (multiples of 3 below 150);
            // the others are strings under 40. The store stays at 90 rows while 6000 commits pass
            // through the log.
            ASSERT_TRUE(i % 3 == 0 ? store->setInt(fmt::format("count.{}", i % 150), i)
                                   : store->setString(fmt::format("name.{}", i % 40), name));
            // Measured after each commit, since the log may be cut back at any time and its size
            // at the end would hide the peak.
            largest = std::max(largest, fs::file_size(log));
        }
        EXPECT_LE(largest, kBound);
        // 5850 is the last multiple of 150 below 6000, so it is the last value written under
        // count.0.
        EXPECT_EQ(store->getInt("count.0", -1), 5850);
    }

    // A log left long by an older version, or by another program reading while the game wrote, is
    // cut back once it starts over.
    {
        auto raw = openRaw(file_);
        // Otherwise the last connection to close would fold the log into the file and delete it,
        // and there would be no long log to open. Turning off the automatic checkpoint below keeps
        // it growing until then.
        sqlite3_db_config(raw.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        exec(raw.get(), "PRAGMA wal_autocheckpoint=0");
        for (int i = 0; i < 4200; ++i) {
            exec(raw.get(), fmt::format("UPDATE prefs SET value = {} WHERE key = 'count.0'", i).c_str());
        }
    }
    ASSERT_GT(fs::file_size(log), 4U << 20);
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("count.0", -1), 4199);
    // Reading the long log back changes nothing about its size; it takes new commits to start it
    // over. These few must bring more than 4 MB down to 352 KB at most.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store->setInt("count.1", i));
    EXPECT_LE(fs::file_size(log), 352U * 1024);
}

// Folding the log syncs the disk twice, which took a tick 10-20 ms: the thread that writes never
// does it while the log is within its bound, and the writes make no sync of their own.
TEST_F(SettingsStoreTest, TheLogIsFoldedOffTheWritingThread) {
    const fs::path log = fs::path(file_) += "-wal";
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // Set before the writes, so that a sync made inside setInt is counted against this thread.
    syncs::watched = std::this_thread::get_id();
    syncs::onWatched = 0;
    syncs::elsewhere = 0;
    int writes = 0;
    // Goes 2048 bytes past the size at which folding is due, so that the limit has surely been
    // crossed. The check after the loop makes sure that the log is still below the higher limit,
    // up to which the writing thread must not sync.
    while (fs::file_size(log) <= static_cast<std::uintmax_t>(SettingsStore::kLogFoldBytes) + 2048) {
        ASSERT_TRUE(store->setInt("count", ++writes));
    }
    ASSERT_LT(fs::file_size(log), static_cast<std::uintmax_t>(SettingsStore::kLogCheckpointBytes));
    // The fold runs at the checkpointer's pace; waiting for it is no measure of its speed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Sleeps between looks so that the other thread gets to run, and gives up after 30 seconds;
    // the count is then still 0 and fails below.
    while (syncs::elsewhere == 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Copied before the watch is lifted, since the counters go on running.
    const int onWriter = syncs::onWatched;
    const int elsewhere = syncs::elsewhere;
    syncs::watched = std::thread::id();
    EXPECT_GT(elsewhere, 0) << "the log was never folded";
    EXPECT_EQ(onWriter, 0);
    // Once folded, the next write starts the log over, and every value is in the file.
    ASSERT_TRUE(store->setInt("count", ++writes));
    auto raw = openRaw(file_);
    EXPECT_EQ(column(raw.get(), "SELECT value FROM prefs WHERE key = 'count'"), std::vector<std::string>{std::to_string(writes)});
    store.reset();
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("count", 0), writes);
}

TEST_F(SettingsStoreTest, ALinkOrOtherNonFileInTheStoresPlaceIsMovedAsideAndNeverFollowed) {
    // Holds the files the links point to. It lies inside the test folder, so each case starts with
    // an empty one.
    const fs::path elsewhere = dir_ / "elsewhere";
    struct Case {
        const char* name;
        const char* suffix;  // which of the store's names is taken
        std::function<void(const fs::path&)> make;
        bool link;
    };
    const Case cases[] = {
        {"the store links to another store", "",
         [&](const fs::path& at) {
             {
                 std::string error;
                 auto other = SettingsStore::open(elsewhere / "other.sqlite", error);
                 ASSERT_NE(other, nullptr) << error;
                 ASSERT_TRUE(other->setString("secret", "theirs"));
             }
             fs::create_symlink(elsewhere / "other.sqlite", at);
         },
         true},
        {"the store links to nothing yet", "", [&](const fs::path& at) { fs::create_symlink(elsewhere / "planted", at); }, true},
        {"the log links to a file", "-wal",
         [&](const fs::path& at) {
             writeFile(elsewhere / "victim", "not yours");
             fs::create_symlink(elsewhere / "victim", at);
         },
         true},
        {"the store is a folder", "", [](const fs::path& at) { fs::create_directories(at / "inside"); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(elsewhere);
        const fs::path taken = fs::path(file_) += c.suffix;
        c.make(taken);
        std::map<fs::path, std::string> before;
        // Path and bytes of each file there, compared as a whole after the store has written. For
        // the link to nothing the map is empty and must stay so: a file named planted would mean
        // that the link had been followed.
        for (const auto& entry : fs::directory_iterator(elsewhere)) before[entry.path()] = readFile(entry.path());
        const std::size_t warningsBefore = logged(LogLevel::Warning).size();

        auto store = openStore();
        ASSERT_NE(store, nullptr);
        // The linked store holds a key, so an empty list shows that it was not read.
        EXPECT_TRUE(store->keys().empty());
        EXPECT_TRUE(store->setInt("fresh", 1));
        store.reset();

        // symlink_status looks at the name itself; status would follow a link and call it a
        // regular file if its target were one.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(fs::path(file_) += "-wal")));
        std::map<fs::path, std::string> after;
        for (const auto& entry : fs::directory_iterator(elsewhere)) after[entry.path()] = readFile(entry.path());
        EXPECT_EQ(after, before) << "nothing a link points to is touched or made";

        const auto warnings = logged(LogLevel::Warning);
        ASSERT_EQ(warnings.size(), warningsBefore + 1);
        const std::string& line = warnings.back();
        EXPECT_NE(line.find(file_.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.link ? "is a symbolic link" : "is not a plain file"), std::string::npos) << line;
        const std::string marker = " moved it to ";
        const std::size_t at = line.find(marker);
        ASSERT_NE(at, std::string::npos) << line;
        // Cuts the new name out of the warning, from behind the marker to the next space. The line
        // gives the name without suffix, so for the log "-wal" is added again.
        const fs::path aside = fs::path(
            line.substr(at + marker.size(), line.find(' ', at + marker.size()) - at - marker.size())) += c.suffix;
        const auto status = fs::symlink_status(aside);
        // The link itself was moved, not the file it points to, so what lies aside is still a
        // link; the folder is still a folder.
        EXPECT_EQ(fs::is_symlink(status), c.link) << aside;
        EXPECT_EQ(fs::is_directory(status), !c.link) << aside;
    }
}

TEST_F(SettingsStoreTest, TheStoreAndItsLogsAreThePlayersAlone) {
    const auto modeOf = [](const fs::path& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        // Keeps the permission bits, with setuid, setgid and sticky, and drops the file type.
        return st.st_mode & 07777;
    };
    const char* suffixes[] = {"", "-wal", "-shm"};
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->setInt("level", 1));
        for (const char* suffix : suffixes) EXPECT_EQ(modeOf(fs::path(file_) += suffix), 0600U) << suffix;
    }
    // As an older version or a copy left them: open to others, and one made read-only by its owner.
    struct Case {
        fs::perms was;
        unsigned expected;
    };
    // The rights of group and others go, and the owner's stay as they were except that none are
    // added: 0644 becomes 0600, but 0444 becomes 0400 and is not made writable.
    const Case cases[] = {{fs::perms(0644), 0600U}, {fs::perms(0666), 0600U}, {fs::perms(0444), 0400U}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.was));
        // Throws on a missing file, so this relies on a closed store leaving its log and
        // shared-memory file in place.
        for (const char* suffix : suffixes) fs::permissions(fs::path(file_) += suffix, c.was);
        std::string error;
        // The result is not checked, because whether a read-only file can be opened for writing
        // depends on the user running the test. Resetting a null pointer does nothing, and the
        // modes must be right either way.
        auto store = SettingsStore::open(file_, error);
        store.reset();
        for (const char* suffix : suffixes) EXPECT_EQ(modeOf(fs::path(file_) += suffix), c.expected) << suffix;
    }
}

// Any error writing the file keeps the values, not only a full disk: here the system refuses to
// let this process's files grow, the way a failing disk refuses a write.
TEST_F(SettingsStoreTest, AFileThatFailsItsWritesKeepsTheValuesUntilItWritesAgain) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("level", 1));
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // Past the limit a write fails with EFBIG, and the process would be signalled too.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit low = was;
    // Only the soft limit is lowered. An ordinary process may raise that again up to the hard
    // limit, but could not raise a lowered hard limit.
    low.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
    // Answers are collected in variables and checked after the limit is lifted. It holds for each
    // file the process writes, so a failure report sent to a file could be cut off, and an early
    // return would leave the limit on for later tests.
    const bool levelStored = store->setInt("level", 2);
    const bool nameStored = store->setString("name", "kept");
    const SettingsStore::Unsaved during = store->unsaved();
    store->retryKept();
    const SettingsStore::Unsaved retried = store->unsaved();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &was), 0);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(levelStored);
    EXPECT_FALSE(nameStored);
    EXPECT_EQ(during, SettingsStore::Unsaved::WriteFailed);
    EXPECT_EQ(retried, SettingsStore::Unsaved::WriteFailed);
    EXPECT_EQ(store->getInt("level", 0), 2);
    const auto warnings = logged(LogLevel::Warning);
    // Two refused writes and a failed retry together give one line, which names the key that
    // failed first.
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].rfind("Could not store preference value (key 'level': disk I/O error", 0), 0U) << warnings[0];

    store->retryKept();
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::None);
    // The new store opens before the assignment destroys the old one, so the values must already
    // be in the file after the retry and cannot be the work of a close.
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("level", 0), 2);
    EXPECT_EQ(store->getString("name", ""), "kept");
}

// Moves the store's file onto a disk of 1 MiB mounted under the test folder, so that a write fails
// because the file system is really full and not because of a limit set in SQLite.
class SettingsStoreOnASmallDiskTest : public SettingsStoreTest {
protected:
    void SetUp() override {
        // Comes first, since it makes the folder in which the disk is placed. Its store path is
        // then replaced by one on the disk.
        SettingsStoreTest::SetUp();
        disk_ = std::make_unique<SmallDisk>(dir_ / "disk", 1 << 20);
        // Mounting may not be possible for the user running the tests; they are then skipped with
        // the reason instead of failing.
        if (!disk_->mounted()) GTEST_SKIP() << disk_->why();
        file_ = disk_->folder() / "settings.sqlite";
    }
    void TearDown() override {
        // The disk is released before the base class deletes the folder that it lies in.
        disk_.reset();
        SettingsStoreTest::TearDown();
    }

    std::unique_ptr<SmallDisk> disk_;
};

TEST_F(SettingsStoreOnASmallDiskTest, ADiskThatFillsDuringPlayKeepsTheValuesUntilSpaceIsFreed) {
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->setInt("level", 1));
    ASSERT_TRUE(disk_->fill());

    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        // Some of these writes may still succeed in space the files already have, so the test only
        // asks that at least one failed, and lets the checks after the loop hold for any mix of
        // stored and kept values.
        if (!store->setString(fmt::format("run.{}", i), std::string(100, 'r'))) ++failed;
        if (!store->setInt("level", i + 2)) ++failed;
    }
    ASSERT_GT(failed, 0) << "the disk never filled";
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::DiskFull);
    // Both numbers are 301 by different ways: the last level is 299 + 2, and the keys are 300 runs
    // and level itself.
    EXPECT_EQ(store->getInt("level", 0), 301);
    EXPECT_EQ(store->keys().size(), 301U);
    store->retryKept();
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::DiskFull);
    EXPECT_EQ(logged(LogLevel::Warning).size(), 1U);
    EXPECT_TRUE(logged(LogLevel::Error).empty());

    disk_->empty();
    // Stores what was kept in one go. With nothing left unsaved, finish has no loss to report.
    store->retryKept();
    EXPECT_EQ(store->unsaved(), SettingsStore::Unsaved::None);
    EXPECT_EQ(store->finish(), 0U);
    store = openStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getInt("level", 0), 301);
    EXPECT_EQ(store->getString("run.299", ""), std::string(100, 'r'));
    EXPECT_EQ(store->keys().size(), 301U);
}

TEST_F(SettingsStoreOnASmallDiskTest, ADiskTooFullToWriteRefusesTheStartAndLeavesTheStoreAsItWas) {
    {
        auto store = openStore();
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->setInt("level", 7));
    }
    ASSERT_TRUE(disk_->fill());
    std::string error;
    // An existing, undamaged store is refused as well when its disk takes no more writes, so the
    // player hears of it at the start and not after playing.
    EXPECT_EQ(SettingsStore::open(file_, error), nullptr);
    EXPECT_EQ(error, "settings file " + file_.string() + " cannot be written (the disk is full)");

    disk_->empty();
    auto store = openStore();
    ASSERT_NE(store, nullptr);
    // The refused open has neither moved the file aside nor replaced it by a new one, which would
    // give the fallback of 0.
    EXPECT_EQ(store->getInt("level", 0), 7);
}

}  // namespace
}  // namespace engine

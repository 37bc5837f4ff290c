/*
 * Checks the key-value store behind Prefs from the outside, by writing values and reading them
 * back. One typed suite runs the same tests against the in-memory and the SQLite back end, and a
 * second fixture covers what only a file can show: reopening, permissions, locks, killed processes
 * and files that are not stores. A test that reopens a path first lets the earlier store go, often
 * by using a temporary, because a second opening beside a live one is refused. Raw SQLite
 * connections and forked children set up the states that ordinary use of Prefs would not leave
 * behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "engine/store/sqlite_backend.h"
#include "tests/support/immutable.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::OpenStoreFile;
using engine::Prefs;
using engine::StoreError;
using lapmon::testing::TempFolder;

// A file that cannot be opened reads as an empty string, so two equal reads do not prove that the
// file exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening truncates, so old content is replaced whole. The temporary stream closes at the end of
// the statement, so the bytes are out before a caller reads the path again.
void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Masks off the file type bits so that the result compares directly with an octal mode such as
// 0600. The zeroed struct keeps a failed stat from reading uninitialized memory.
unsigned PermissionBits(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_mode & 0777;
}

// A plain SQLite connection for making foreign files and for holding locks.
class RawDatabase {
public:
    // sqlite3_open creates a file that does not exist yet. Its result is not checked here, so a
    // failed opening shows up in the first Exec or QueryInt.
    explicit RawDatabase(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing drops any lock the connection holds. A temporary such as RawDatabase(path).Exec(...)
    // therefore has let go of the file before the next statement runs.
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;
    // Takes several statements separated by semicolons and stops at the first that fails. The
    // failure is recorded but does not end the test.
    void Exec(const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
    }
    // Returns the first column of the first row, so the query must yield at least one row.
    int QueryInt(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW) << sqlite3_errmsg(db_);
        int value = sqlite3_column_int(statement, 0);
        // An unfinalized statement would make sqlite3_close refuse to close the connection.
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

// Swaps the log sink for one that keeps error texts and passes nothing on, then restores the
// previous sink on destruction. The sink captures this, so the object must not be copied or moved,
// and nested captures must end in reverse order.
class ErrorLogCapture {
public:
    ErrorLogCapture() {
        previous_ = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
            // The view is copied into a string because the text it points to need not outlive the
            // call.
            if (level == engine::LogLevel::Error) errors.emplace_back(text);
        });
    }
    ~ErrorLogCapture() { engine::Log::SetSink(previous_); }
    std::vector<std::string> errors;

private:
    engine::Log::Sink previous_;
};

// Floats compare by their bits, so -0 and NaN round trips are checked too.
bool SameValue(const Prefs::Value& a, const Prefs::Value& b) {
    // Without this check std::get<float>(b) below would throw when only a holds a float.
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return std::memcmp(fa, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
}

// --- behaviour shared by both back ends

struct MemoryStore {
    std::unique_ptr<Prefs> Open() { return Prefs::InMemory(); }
};

struct SqliteStore {
    TempFolder folder;
    std::unique_ptr<Prefs> Open() { return OpenStoreFile(folder.File("save.db")); }
};

template <class Store>
class PrefsTest : public testing::Test {
protected:
    // Must stay ahead of opened: members are destroyed in reverse order, so the store closes its
    // file before the TempFolder inside SqliteStore is destroyed.
    Store store;
    std::unique_ptr<Prefs> opened = store.Open();
};

// GoogleTest asks this for a suffix per type, which gives PrefsTest/Memory and PrefsTest/Sqlite in
// place of PrefsTest/0 and PrefsTest/1.
struct BackendNames {
    template <class Store>
    static std::string GetName(int) {
        return std::is_same_v<Store, MemoryStore> ? "Memory" : "Sqlite";
    }
};

using Backends = testing::Types<MemoryStore, SqliteStore>;
TYPED_TEST_SUITE(PrefsTest, Backends, BackendNames);

TYPED_TEST(PrefsTest, ReadsSeeWritesBeforeAndAfterCommit) {
    // A typed test body sits in a class template derived from the fixture, so inherited members
    // are found only through this->.
    Prefs& prefs = *this->opened;
    prefs.SetInt("coin", 1200);
    prefs.SetFloat("volume", 0.25f);
    prefs.SetString("name", "spark");
    EXPECT_EQ(prefs.GetInt("coin"), 1200);
    EXPECT_EQ(prefs.GetFloat("volume"), 0.25f);
    EXPECT_EQ(prefs.GetString("name"), "spark");

    prefs.Commit();
    // A pending 900 now lies over a committed 1200, and the read must give the pending one.
    prefs.SetInt("coin", 900);
    EXPECT_EQ(prefs.GetInt("coin"), 900);
    prefs.Commit();
    EXPECT_EQ(prefs.GetInt("coin"), 900);
    EXPECT_EQ(prefs.GetString("name"), "spark");
    EXPECT_FALSE(prefs.HasPendingWrites());
}

TYPED_TEST(PrefsTest, WrongTypeOrAbsentKeyReadsFallback) {
    Prefs& prefs = *this->opened;
    prefs.SetInt("count", 3);
    prefs.SetFloat("speed", 1.5f);
    prefs.SetString("title", "three");
    // Kinds are not converted into each other: the int 3 read as a float gives the fallback -1,
    // not 3.0. Each fallback differs from the stored value, so a conversion would show.
    EXPECT_EQ(prefs.GetFloat("count", -1.f), -1.f);
    EXPECT_EQ(prefs.GetString("count", "none"), "none");
    EXPECT_EQ(prefs.GetInt("speed", 7), 7);
    EXPECT_EQ(prefs.GetInt("title", 8), 8);
    EXPECT_EQ(prefs.GetInt("Count", 9), 9) << "keys are case-sensitive";
    EXPECT_EQ(prefs.GetInt("absent"), 0);
    EXPECT_EQ(prefs.GetFloat("absent"), 0.f);
    EXPECT_EQ(prefs.GetString("absent"), "");

    // The key changes kind from int to string. After the commit the old int must not be found
    // under it any more.
    prefs.SetString("count", "now text");
    prefs.Commit();
    EXPECT_EQ(prefs.GetInt("count", -5), -5);
    EXPECT_EQ(prefs.GetString("count"), "now text");
}

TYPED_TEST(PrefsTest, HasKeyTellsAbsentFromZero) {
    Prefs& prefs = *this->opened;
    EXPECT_FALSE(prefs.HasKey("coin"));
    prefs.SetInt("coin", 0);
    EXPECT_TRUE(prefs.HasKey("coin"));
    // A store that took 0 for absent would return 1000 here.
    EXPECT_EQ(prefs.GetInt("coin", 1000), 0);
}

TYPED_TEST(PrefsTest, DeleteKeyAndDeleteAll) {
    Prefs& prefs = *this->opened;
    // The names monster3 and monsterlevel3 begin alike, so the delete below also shows that a key
    // is matched whole.
    prefs.SetInt("monster3", 4);
    prefs.SetInt("monsterlevel3", 2);
    prefs.SetInt("shiny3", 1);
    prefs.Commit();

    prefs.DeleteKey("monsterlevel3");
    // Deleting a key that does not exist is no error and changes nothing.
    prefs.DeleteKey("never-written");
    EXPECT_FALSE(prefs.HasKey("monsterlevel3"));
    EXPECT_EQ(prefs.GetInt("monster3"), 4);
    prefs.Commit();

    prefs.DeleteAll();
    EXPECT_TRUE(prefs.Entries().empty());
    // Written after DeleteAll but in the same commit. If the commit applied the deletion last,
    // this key would be lost as well.
    prefs.SetInt("tutorial", 1);
    prefs.Commit();
    ASSERT_EQ(prefs.Entries().size(), 1u);
    EXPECT_EQ(prefs.GetInt("tutorial"), 1);
}

TYPED_TEST(PrefsTest, DiscardingPendingWritesGoesBackToTheLastCommit) {
    Prefs& prefs = *this->opened;
    prefs.SetInt("coin", 1000);
    prefs.SetInt("monster0", 2);
    prefs.Commit();

    // An overwrite, a delete and a new key: the discard has to undo all three kinds of pending
    // change.
    prefs.SetInt("coin", 5);
    prefs.DeleteKey("monster0");
    prefs.SetString("seen", "yes");
    prefs.DiscardPending();
    EXPECT_FALSE(prefs.HasPendingWrites());
    std::vector<std::pair<std::string, Prefs::Value>> committed = {{"coin", 1000}, {"monster0", 2}};
    EXPECT_EQ(prefs.Entries(), committed);

    // A pending DeleteAll hides all the entries at once, and discarding it must bring both back.
    prefs.DeleteAll();
    prefs.DiscardPending();
    EXPECT_EQ(prefs.Entries(), committed);
}

TYPED_TEST(PrefsTest, EntriesAreSortedAndKeepTheirTypes) {
    Prefs& prefs = *this->opened;
    prefs.SetString("c", "x");
    prefs.SetInt("b", 1);
    prefs.SetFloat("a", 1.0f);
    // The keys were written as c, b, a. Variants of different kinds compare unequal, so 1.0f and 1
    // cannot stand in for each other here.
    std::vector<std::pair<std::string, Prefs::Value>> expected = {{"a", 1.0f}, {"b", 1}, {"c", "x"}};
    EXPECT_EQ(prefs.Entries(), expected);
}

// The first check holds only while no earlier test in the process has left a current store behind.
TEST(PrefsCurrent, ThrowsUntilSetAndForgetsADestroyedStore) {
    EXPECT_THROW(Prefs::Current(), std::logic_error);
    auto prefs = Prefs::InMemory();
    Prefs::SetCurrent(prefs.get());
    EXPECT_EQ(&Prefs::Current(), prefs.get());
    // Destroying the store must also end its time as the current one, or Current would hand out a
    // dangling pointer.
    prefs.reset();
    EXPECT_THROW(Prefs::Current(), std::logic_error);
}

// --- the SQLite file

class SqlitePrefsTest : public testing::Test {
protected:
    // Must be declared before path, whose initializer uses it. No file exists at path until a test
    // makes one.
    TempFolder folder;
    std::string path = folder.File("save.db");
};

TEST_F(SqlitePrefsTest, ValuesSurviveReopen) {
    // Gathers values that a careless conversion would lose: strings with an embedded NUL, whose
    // lengths 7 and 3 are given explicitly, keys that differ only in case, the int limits, and
    // floats such as a denormal, NaN and negative zero.
    std::vector<std::pair<std::string, Prefs::Value>> values = {
        {"", 1},
        {"Key", 2},
        {"key", 3},
        {std::string("nul\0key", 7), 4},
        {"empty", std::string()},
        {"float.denormal", std::numeric_limits<float>::denorm_min()},
        {"float.inf", -std::numeric_limits<float>::infinity()},
        {"float.nan", std::numeric_limits<float>::quiet_NaN()},
        {"float.negzero", -0.0f},
        {"float.tenth", 0.1f},
        {"float.whole", 3.0f},
        {"int.max", INT_MAX},
        {"int.min", INT_MIN},
        {"long", std::string(100000, 'x')},
        {"text.nul", std::string("a\0b", 3)},
        {"text.utf8", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93"},
    };
    {
        // The block ends the store's life, so the values checked below come from the file and not
        // from this object.
        auto prefs = OpenStoreFile(path);
        for (const auto& [key, value] : values) {
            if (auto* i = std::get_if<int>(&value)) prefs->SetInt(key, *i);
            if (auto* f = std::get_if<float>(&value)) prefs->SetFloat(key, *f);
            if (auto* s = std::get_if<std::string>(&value)) prefs->SetString(key, *s);
        }
        prefs->Commit();
    }
    // The list above is not in order. std::string compares byte by byte, so the empty key comes
    // first and "Key" precedes "key", and Entries has to use the same order.
    std::sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.first < b.first; });
    auto entries = OpenStoreFile(path)->Entries();
    // Stops the test on a mismatch, since the loop indexes both lists by the size of one.
    ASSERT_EQ(entries.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(entries[i].first, values[i].first);
        EXPECT_TRUE(SameValue(entries[i].second, values[i].second)) << "key " << values[i].first;
    }
}

// Another program may have written numbers wider than the game keeps: they read as the nearest
// one it can hold, as every other number out of range does.
TEST_F(SqlitePrefsTest, WholeNumbersBeyond32BitsReadClampedToTheirRange) {
    // The temporary store makes the table, and its destructor commits the value and closes the
    // file before the raw connection opens it.
    OpenStoreFile(path)->SetInt("kept", 5);
    // The first two numbers are 2^40 and its negative, whose low 32 bits are all zero, so plain
    // truncation would read 0. The third is INT_MAX + 1, which truncation would turn into INT_MIN.
    RawDatabase(path).Exec(
        "INSERT INTO prefs VALUES('coin', 0, 1099511627776), ('debt', 0, -1099511627776), ('edge', 0, 2147483648)");
    auto prefs = OpenStoreFile(path);
    EXPECT_EQ(prefs->GetInt("coin"), INT_MAX);
    EXPECT_EQ(prefs->GetInt("debt"), INT_MIN);
    EXPECT_EQ(prefs->GetInt("edge"), INT_MAX);
    EXPECT_EQ(prefs->GetInt("kept"), 5);
}

TEST_F(SqlitePrefsTest, DeletesSurviveReopen) {
    {
        auto prefs = OpenStoreFile(path);
        prefs->SetInt("a", 1);
        prefs->SetInt("b", 2);
        prefs->Commit();
        // The key is already committed, so the delete has to remove a stored row and not merely
        // cancel a pending write.
        prefs->DeleteKey("a");
        prefs->Commit();
    }
    {
        auto prefs = OpenStoreFile(path);
        EXPECT_FALSE(prefs->HasKey("a"));
        EXPECT_EQ(prefs->GetInt("b"), 2);
        prefs->DeleteAll();
        prefs->SetInt("c", 3);
        prefs->Commit();
    }
    std::vector<std::pair<std::string, Prefs::Value>> expected = {{"c", 3}};
    EXPECT_EQ(OpenStoreFile(path)->Entries(), expected);
}

TEST_F(SqlitePrefsTest, DestructorCommitsPendingWrites) {
    // No Commit is called: the temporary is destroyed at the end of the statement, and that must
    // write the value.
    OpenStoreFile(path)->SetInt("coin", 42);
    EXPECT_EQ(OpenStoreFile(path)->GetInt("coin"), 42);
}

TEST_F(SqlitePrefsTest, EmptyFileBecomesAStore) {
    // A file of zero bytes has no SQLite header, yet it counts as a new store and not as a foreign
    // file.
    WriteBytes(path, "");
    OpenStoreFile(path)->SetInt("coin", 7);
    EXPECT_EQ(OpenStoreFile(path)->GetInt("coin"), 7);
}

TEST_F(SqlitePrefsTest, NewFilesAndFoldersArePrivate) {
    std::string nested = folder.File("data/lapmon/save.db");
    // Neither of the two folders exists yet. The store also stays open through the checks, because
    // SQLite deletes the -wal and -shm files when the last connection closes.
    auto prefs = OpenStoreFile(nested);
    prefs->SetInt("coin", 1);
    prefs->Commit();
    EXPECT_EQ(PermissionBits(nested), 0600u);
    EXPECT_EQ(PermissionBits(nested + "-wal"), 0600u);
    EXPECT_EQ(PermissionBits(nested + "-shm"), 0600u);
    EXPECT_EQ(PermissionBits(folder.File("data")), 0700u);
    EXPECT_EQ(PermissionBits(folder.File("data/lapmon")), 0700u);
}

TEST_F(SqlitePrefsTest, FailedCommitIsLoggedAndRetried) {
    auto prefs = OpenStoreFile(path);
    // A plain SQLite connection can open the file beside the running store, unlike a second
    // OpenStoreFile.
    RawDatabase other(path);
    other.Exec("BEGIN IMMEDIATE");  // holds the write lock
    ErrorLogCapture log;

    prefs->Commit();
    EXPECT_TRUE(log.errors.empty()) << "nothing pending must not open a transaction";

    prefs->SetInt("coin", 5);
    prefs->Commit();
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find(path), std::string::npos) << log.errors[0];
    EXPECT_TRUE(prefs->HasPendingWrites());
    EXPECT_EQ(prefs->GetInt("coin"), 5);
    // These commits fail too while the lock is held. The writes stay pending and the last value of
    // a key wins, which is why the query at the end finds 29.
    for (int frame = 0; frame < 30; ++frame) {
        prefs->SetInt("frame", frame);
        prefs->Commit();
    }
    EXPECT_EQ(log.errors.size(), 1u) << "a failure that lasts is reported once";
    EXPECT_NE(prefs->commitError().find(path), std::string::npos) << prefs->commitError();

    other.Exec("ROLLBACK");
    // None of the failed commits may have left a row behind.
    EXPECT_EQ(other.QueryInt("SELECT count(*) FROM prefs"), 0);
    // Nothing new is set here: the commit retries what is still pending, and its success clears
    // commitError.
    prefs->Commit();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_FALSE(prefs->HasPendingWrites());
    EXPECT_EQ(prefs->commitError(), "");
    EXPECT_EQ(other.QueryInt("SELECT value FROM prefs WHERE key = 'frame'"), 29);
    EXPECT_EQ(other.QueryInt("SELECT value FROM prefs WHERE key = 'coin'"), 5);
}

TEST_F(SqlitePrefsTest, ASecondOpeningOfAStoreInUseIsRefused) {
    auto running = OpenStoreFile(path);
    running->SetInt("coin", 3);
    running->Commit();
    try {
        OpenStoreFile(path);
        // Reached only if the opening did not throw.
        ADD_FAILURE() << "opened a store in use";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("is in use by another running lapmon"), std::string::npos) << e.what();
    }
    // Ends the use of the file, so the next opening succeeds and finds the value the refused one
    // left alone.
    running.reset();
    EXPECT_EQ(OpenStoreFile(path)->GetInt("coin"), 3);
}

TEST_F(SqlitePrefsTest, AReadOnlyStoreIsRefusedUntouched) {
    OpenStoreFile(path)->SetInt("coin", 1);
    std::string before = ReadBytes(path);
    lapmon::testing::ReadOnly locked(path);
    // If the file stayed writable, the opening would rightly succeed and the checks below would
    // mean nothing.
    if (!locked.ok()) GTEST_SKIP() << "this file system cannot make a file read-only for root";
    try {
        OpenStoreFile(path);
        ADD_FAILURE() << "opened a read-only store";
    } catch (const StoreError& e) {
        EXPECT_NE(std::string(e.what()).find("is read-only"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadBytes(path), before);
}

// What a first start killed while it makes the table leaves: a rollback journal beside a file whose
// pages SQLite had begun to write, its first page still blank.
[[noreturn]] void StartCreatingAStoreAndDie(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // A cache of one page forces SQLite to write pages to the file before the transaction ends, as
    // 300 blobs of 1000 bytes come to about 300,000 bytes. There is no COMMIT, so the rollback
    // journal stays behind.
    sqlite3_exec(db,
                 "PRAGMA cache_size = 1; BEGIN IMMEDIATE;"
                 " CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                 " PRAGMA application_id = 1282440497; PRAGMA user_version = 1;"
                 " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
                 " INSERT INTO prefs SELECT 'k' || i, 2, zeroblob(1000) FROM n;",
                 nullptr, nullptr, nullptr);
    ::raise(SIGKILL);
    ::_exit(1);
}

TEST_F(SqlitePrefsTest, AFirstStartKilledWhileMakingTheTableLeavesAnEmptyStore) {
    // The file starts at zero bytes, so rolling the journal back leaves an empty file that can
    // become a store.
    WriteBytes(path, "");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return from here, or a second copy of the test program would go on
    // running the tests.
    if (child == 0) StartCreatingAStoreAndDie(path);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // These checks make sure that the kill left a journal and a partly written file. Without them
    // the test could pass on a file that was never touched.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(fs::exists(path + "-journal"));
    ASSERT_GT(fs::file_size(path), 0u);

    auto prefs = OpenStoreFile(path);
    EXPECT_TRUE(prefs->Entries().empty());
    prefs->SetInt("coin", 9);
    prefs.reset();
    EXPECT_EQ(OpenStoreFile(path)->GetInt("coin"), 9);
}

// One frame of game writes: overwrites, new keys, a delete of an older key.
void WriteFrame(Prefs& prefs, int frame) {
    prefs.SetInt("coin", 1000 + frame * 10);
    prefs.SetInt("frame" + std::to_string(frame), frame);
    prefs.SetFloat("speed", frame + 0.5f);
    prefs.SetString("last", "frame " + std::to_string(frame));
    // In a run of five frames, frames 2, 3 and 4 delete frame0, frame1 and frame2, which leaves
    // frame3 and frame4.
    if (frame >= 2) prefs.DeleteKey("frame" + std::to_string(frame - 2));
}

// Used by the child that writes and by the parent that replays, so both stop at the same frame.
constexpr int kCommittedFrames = 5;

// Runs in the child: commits some frames, writes one more without committing, then waits to be
// killed.
[[noreturn]] void WriteFramesAndWaitForKill(const std::string& path, int readyFd) {
    // An exception must not unwind out of the child into its copy of the test runner, so any
    // failure ends in _exit, and the parent then reads no byte.
    try {
        auto prefs = OpenStoreFile(path);
        for (int frame = 0; frame < kCommittedFrames; ++frame) {
            WriteFrame(*prefs, frame);
            prefs->Commit();
        }
        // Leaves coin 1050, frame5 and the delete of frame3 pending. None of them may be seen
        // after the kill.
        WriteFrame(*prefs, kCommittedFrames);
        prefs->DeleteKey("frame3");
        char ready = 'r';
        if (::write(readyFd, &ready, 1) != 1) ::_exit(1);
        // Staying here keeps the destructor of prefs from running, as it would commit the pending
        // frame. The loop is needed because pause returns after a handled signal.
        for (;;) ::pause();
    } catch (...) {
        ::_exit(1);
    }
}

TEST_F(SqlitePrefsTest, KillLosesOnlyTheUncommittedFrame) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        WriteFramesAndWaitForKill(path, ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent has closed its own write end by now. With that end open, a child that died early
    // would leave this read blocked for ever.
    ssize_t got = ::read(ready[0], &byte, 1);  // returns 0 if the child died first
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Checked only after waitpid, so that a failure here does not leave the child running or
    // unreaped.
    ASSERT_EQ(got, 1) << "the writer failed before its last frame";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(fs::exists(path + "-wal")) << "the kill should leave the log for recovery";

    // Replays the committed frames into a memory store, which spares the test a written-out list
    // of the expected entries.
    auto expected = Prefs::InMemory();
    for (int frame = 0; frame < kCommittedFrames; ++frame) WriteFrame(*expected, frame);
    EXPECT_EQ(OpenStoreFile(path)->Entries(), expected->Entries());
}

// --- files that are not stores

void MakeStore(const std::string& path) {
    auto prefs = OpenStoreFile(path);
    // The values alone take 200 * 100 = 20,000 bytes, so a file cut to 4096 bytes has surely lost
    // some. The destructor commits them on return.
    for (int i = 0; i < 200; ++i) prefs->SetString("key" + std::to_string(i), std::string(100, 'v'));
}

// The name doubles as the file name and the trace label. The reason is a piece of text that the
// error message must contain.
struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* reason;
};

const std::vector<BadFile>& BadFiles() {
    static const std::vector<BadFile> files = {
        {"random bytes",
         [](const std::string& path) {
             // The fixed seed gives the same bytes on each run.
             std::mt19937 random(7);
             std::string bytes(4096, '\0');
             for (char& c : bytes) c = char(random());
             WriteBytes(path, bytes);
         },
         "not a SQLite database"},
        {"text", [](const std::string& path) { WriteBytes(path, "coin=1000\ntutorial=1\n"); }, "not a SQLite database"},
        {"foreign database",
         [](const std::string& path) {
             RawDatabase(path).Exec(
                 "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
         },
         "another program"},
        {"foreign database in WAL mode",
         [](const std::string& path) {
             // The table has the store's own table name, so the name alone must not make a file
             // count as a store. Closing the connection folds the log in and removes it, as the
             // test below requires.
             RawDatabase(path).Exec("PRAGMA journal_mode=WAL; CREATE TABLE prefs(key TEXT, kind INTEGER, value)");
         },
         "another program"},
        {"truncated store header",
         [](const std::string& path) {
             MakeStore(path);
             // Shorter than the 100-byte header that begins a SQLite database.
             fs::resize_file(path, 60);
         },
         "truncated"},
        {"store cut after its first page",
         [](const std::string& path) {
             MakeStore(path);
             // The header survives whole, but the pages after the first are gone.
             fs::resize_file(path, 4096);
         },
         "damaged"},
        {"store without its table",
         [](const std::string& path) {
             MakeStore(path);
             // Drops only the table, so the file can still be told apart from another program's
             // database.
             RawDatabase(path).Exec("DROP TABLE prefs");
         },
         "no table of values"},
        {"store from a newer version",
         [](const std::string& path) {
             MakeStore(path);
             RawDatabase(path).Exec("PRAGMA user_version = 2");
         },
         "newer version"},
    };
    return files;
}

TEST_F(SqlitePrefsTest, BadFilesAreRefusedAndLeftUntouched) {
    for (const BadFile& bad : BadFiles()) {
        SCOPED_TRACE(bad.name);
        std::string file = folder.File(std::string(bad.name) + ".db");
        bad.make(file);
        // The maker must leave no log, or the check after the refusal could not tell who made one.
        ASSERT_FALSE(fs::exists(file + "-wal"));
        std::string before = ReadBytes(file);
        try {
            OpenStoreFile(file);
            ADD_FAILURE() << "opened a bad file";
        } catch (const StoreError& e) {
            std::string message = e.what();
            // The message has to name the file as well as the reason.
            EXPECT_NE(message.find(file), std::string::npos) << message;
            EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ReadBytes(file), before);
        EXPECT_FALSE(fs::exists(file + "-wal"));
        EXPECT_FALSE(fs::exists(file + "-shm"));
        EXPECT_FALSE(fs::exists(file + "-journal"));
    }
}

// A writing connection would fold the log into the damaged file and delete it on closing.
TEST_F(SqlitePrefsTest, ADamagedStoreIsRefusedWithItsWriteAheadLogUntouched) {
    MakeStore(path);
    const std::string copy = folder.File("damaged.db");
    {
        // The writer stays open while the files are copied, since closing it would fold the log
        // into the database and delete it. With automatic checkpoints off, the new row stays in
        // the log.
        RawDatabase writer(path);
        writer.Exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                    " INSERT OR REPLACE INTO prefs VALUES('coin', 0, 777)");
        for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(path + suffix, copy + suffix);
    }
    std::string header = ReadBytes(copy);
    // Changes a single bit of the header and keeps the length, so the copy differs from a good
    // store in this byte alone.
    header[19] = static_cast<char>(header[19] ^ 0x40);
    WriteBytes(copy, header);
    const std::string log = ReadBytes(copy + "-wal");
    // Guards the comparison below, which two empty strings would also pass.
    ASSERT_FALSE(log.empty());
    EXPECT_THROW(OpenStoreFile(copy), StoreError);
    EXPECT_EQ(ReadBytes(copy), header);
    EXPECT_EQ(ReadBytes(copy + "-wal"), log);
    EXPECT_TRUE(fs::exists(copy + "-shm"));
}

TEST_F(SqlitePrefsTest, UnusablePathsAreRefused) {
    // The same ordinary file stands where the first path needs a folder and serves as the target
    // of the link.
    WriteBytes(folder.File("plain"), "x");
    fs::create_symlink(folder.File("plain"), folder.File("link.db"));
    const std::vector<std::pair<std::string, const char*>> paths = {
        {folder.File("plain/save.db"), "Not a directory"},
        {folder.File("link.db"), "a symbolic link"},
        {folder.File(""), "not a regular file"},
    };
    for (const auto& [unusable, reason] : paths) {
        SCOPED_TRACE(unusable);
        try {
            OpenStoreFile(unusable);
            ADD_FAILURE() << "opened an unusable path";
        } catch (const StoreError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(unusable), std::string::npos) << message;
            EXPECT_NE(message.find(reason), std::string::npos) << message;
        }
    }
}

}  // namespace

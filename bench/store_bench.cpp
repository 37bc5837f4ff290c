/*
 * Measures what committing a small batch of integer keys costs, once through the engine's prefs
 * and once through bare SQLite statements, so that the gap between them shows the store's own
 * work. Each benchmark makes its temporary folder before opening a store in it, so the store is
 * destroyed first and the folder deleted after. Errors are looked at only once the timed loop is
 * over.
 */
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/store/prefs.h"
#include "engine/store/sqlite_backend.h"

namespace {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder() {
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer,
        // and the path is taken from it afterwards.
        std::string pattern = (fs::temp_directory_path() / "store_bench.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal here instead of throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// A busy frame: a purchase writes about this many keys.
constexpr const char* kFrameKeys[] = {"coin", "lastCPS", "coinPerSpawnTier", "totalSpawnCount", "monster3"};

void BM_StorePrefsFrameCommit(benchmark::State& state) {
    TempFolder folder;
    auto prefs = engine::OpenStoreFile(folder.File("save.db"));
    int value = 0;
    for (auto _ : state) {
        // The counter never repeats, so each key gets a new value every time: 1 to 5 in the first
        // frame, 6 to 10 in the next.
        for (const char* key : kFrameKeys) prefs->SetInt(key, ++value);
        prefs->Commit();
    }
    if (prefs->HasPendingWrites()) state.SkipWithError("a commit failed");
}
BENCHMARK(BM_StorePrefsFrameCommit);

// The floor for the benchmark above: the same upserts through SQLite directly, on a file set up
// the same way. Argument 1 measures synchronous=FULL against the store's NORMAL.
class RawStore {
public:
    RawStore(const std::string& path, bool fullSync) {
        sqlite3_open(path.c_str(), &db_);
        std::string setup = std::string("PRAGMA journal_mode = WAL; PRAGMA synchronous = ") +
                            (fullSync ? "FULL" : "NORMAL") +
                            "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
                            "WITHOUT ROWID;";
        ok_ = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        // Prepared only after the setup has run, since compiling the upsert needs the table to
        // exist.
        begin_ = Prepare("BEGIN IMMEDIATE");
        commit_ = Prepare("COMMIT");
        upsert_ = Prepare(
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
    }
    ~RawStore() {
        // Statements go before the connection: sqlite3_close refuses to close while one is still
        // open. Finalizing a null statement does nothing.
        sqlite3_finalize(begin_);
        sqlite3_finalize(commit_);
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    bool ok() const { return ok_; }

    void Begin() { Step(begin_); }
    void Commit() { Step(commit_); }
    void Upsert(const char* key, int value) {
        // SQLITE_STATIC makes no copy, so the key must outlive the step; the literals in
        // kFrameKeys do.
        sqlite3_bind_text(upsert_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, 0);
        sqlite3_bind_int(upsert_, 3, value);
        Step(upsert_);
    }

private:
    void Step(sqlite3_stmt* statement) {
        // Once ok_ is false it stays false and later steps are skipped, so one check after the
        // loop covers the whole run. The reset lets the same statement run again.
        ok_ = ok_ && sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
    }
    sqlite3_stmt* Prepare(const char* sql) {
        sqlite3_stmt* statement = nullptr;
        ok_ = ok_ && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) == SQLITE_OK;
        return statement;
    }

    sqlite3* db_ = nullptr;
    bool ok_ = false;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

void BM_StoreRawTransaction(benchmark::State& state) {
    TempFolder folder;
    RawStore store(folder.File("raw.db"), state.range(0) != 0);
    int value = 0;
    for (auto _ : state) {
        store.Begin();
        for (const char* key : kFrameKeys) store.Upsert(key, ++value);
        store.Commit();
    }
    if (!store.ok()) state.SkipWithError("raw SQLite failed");
}
BENCHMARK(BM_StoreRawTransaction)->ArgName("full_sync")->Arg(0)->Arg(1);

}  // namespace

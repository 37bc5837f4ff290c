#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/store/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store in one SQLite file; creates the file (mode 0600, missing folders 0700) when missing.
// Throws StoreError, leaving the file untouched, when it is read-only, in use by another process,
// cannot be opened or is not a store.
std::unique_ptr<Prefs> OpenStoreFile(const std::string& path);

// The store in one SQLite file: WAL journal, one table of typed values, statements prepared once.
// The file stays locked against other processes while it is open.
class SqliteBackend final : public Prefs::Backend {
public:
    static std::unique_ptr<SqliteBackend> Open(const std::string& path);

    Prefs::Map LoadAll() override;
    void Apply(const std::vector<Prefs::Op>& ops) override;

private:
    struct FileLock {
        ~FileLock();
        int fd;
    };
    struct CloseDatabase {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Database = std::unique_ptr<sqlite3, CloseDatabase>;
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

    SqliteBackend(std::string path, int lockFd, Database db);
    Statement Prepare(const char* sql) const;
    void ApplyOne(const Prefs::Op& op);
    void Run(sqlite3_stmt* statement);
    void Check(int resultCode);
    void RollBack();

    std::string path_;
    // Declared before the database, so that it is let go only once SQLite has closed the file.
    FileLock lock_;
    Database db_;
    Statement begin_;
    Statement commit_;
    Statement rollback_;
    Statement upsert_;
    Statement delete_;
    Statement deleteAll_;
};

}  // namespace engine

#include "engine/store/sqlite_backend.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace {

// Marks a SQLite file as ours; the schema version says which layout it holds.
constexpr uint32_t kApplicationId = 0x4C706D31;  // "Lpm1"
constexpr uint32_t kSchemaVersion = 1;

// The kind column holds the index of the value's type in Prefs::Value.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;
constexpr int kTextKind = 2;
static_assert(std::is_same_v<std::variant_alternative_t<kIntKind, Prefs::Value>, int>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloatKind, Prefs::Value>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kTextKind, Prefs::Value>, std::string>);

constexpr char kHeaderMagic[] = "SQLite format 3";  // 16 bytes with its terminator
constexpr size_t kHeaderSize = 100;
constexpr size_t kUserVersionOffset = 60;
constexpr size_t kApplicationIdOffset = 68;

// One transaction, so that a start killed half-way leaves a file that opens as an empty store.
std::string CreateSchemaSql() {
    std::string applicationId = std::to_string(kApplicationId);
    std::string version = std::to_string(kSchemaVersion);
    return "BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL,"
           " value) WITHOUT ROWID; PRAGMA application_id = " +
           applicationId + "; PRAGMA user_version = " + version + "; COMMIT;";
}

[[noreturn]] void FailOpen(const std::string& path, const std::string& reason) {
    throw StoreError("cannot open store '" + path + "': " + reason);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

uint32_t ReadBigEndian(const unsigned char* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Judged from the raw header so that SQLite never opens, and so never touches, a foreign file.
void CheckHeader(const std::string& path, int fd) {
    unsigned char header[kHeaderSize];
    ssize_t length = ::pread(fd, header, sizeof header, 0);
    if (length < 0) FailOpen(path, std::strerror(errno));
    size_t magicLength = std::min(size_t(length), sizeof kHeaderMagic);
    if (std::memcmp(header, kHeaderMagic, magicLength) != 0) FailOpen(path, "not a SQLite database");
    if (size_t(length) < kHeaderSize) FailOpen(path, "truncated: the database header is incomplete");
    uint32_t applicationId = ReadBigEndian(header + kApplicationIdOffset);
    if (applicationId != kApplicationId)
        FailOpen(path, "a SQLite database of another program, not a Lapmon store (application id " +
                           std::to_string(applicationId) + ")");
    uint32_t version = ReadBigEndian(header + kUserVersionOffset);
    if (version > kSchemaVersion) FailOpen(path, "written by a newer version (schema " + std::to_string(version) + ")");
    if (version != kSchemaVersion) FailOpen(path, "unknown schema version " + std::to_string(version));
}

void CreateParentFolders(const std::string& path) {
    std::filesystem::path folder;
    for (const auto& part : std::filesystem::path(path).parent_path()) {
        folder /= part;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            FailOpen(path, "cannot create folder '" + folder.string() + "': " + std::strerror(errno));
    }
}

bool IsReadOnlyError(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// SQLite writes its journal beside the file, so a folder it cannot write in loses every commit.
void CheckFolderWritable(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        FailOpen(path, "the folder '" + folder.string() + "' is not writable: " + std::strerror(errno));
}

// Opens the file for writing, creating it (mode 0600) when missing; refuses a read-only file.
FileDescriptor OpenForWriting(const std::string& path) {
    CreateParentFolders(path);
    // A link planted in the save's place must not lead the writes elsewhere.
    FileDescriptor file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0 && errno == ELOOP) FailOpen(path, "a symbolic link, not the save itself");
    if (file.get() < 0 && errno == EISDIR) FailOpen(path, "not a regular file");
    if (file.get() < 0 && IsReadOnlyError(errno)) {
        struct stat status;
        int error = errno;
        if (::stat(path.c_str(), &status) == 0)
            throw StoreError("the store '" + path + "' is read-only: " + std::strerror(error));
        CheckFolderWritable(path);
    }
    if (file.get() < 0) FailOpen(path, std::strerror(errno));
    return file;
}

// A lock on the open file: the kernel lets it go with the process, however that ends. SQLite's
// own locks are of another kind and never meet it.
void LockForThisProcess(const std::string& path, int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return;
    if (errno == EWOULDBLOCK) throw StoreError("the store '" + path + "' is in use by another running lapmon");
    FailOpen(path, std::string("cannot lock: ") + std::strerror(errno));
}

// Refuses anything but an empty file or a store, before SQLite opens it. A rollback journal
// beside it is only ever left by our own first start, killed while it made the table: SQLite
// rolls that back on opening, so the header is judged after it (see CheckOrCreateSchema).
void CheckFile(const std::string& path, int fd) {
    struct stat status;
    if (::fstat(fd, &status) != 0) FailOpen(path, std::strerror(errno));
    if (!S_ISREG(status.st_mode)) FailOpen(path, "not a regular file");
    if (status.st_size > 0 && !std::filesystem::exists(path + "-journal")) CheckHeader(path, fd);
}

std::string ErrorText(sqlite3* db) { return sqlite3_errmsg(db); }

std::string ColumnString(sqlite3_stmt* row, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return std::string(text ? text : "", size_t(sqlite3_column_bytes(row, column)));
}

void Execute(sqlite3* db, const std::string& path, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) FailOpen(path, ErrorText(db));
}

// The first column of the first row of a one-statement query.
std::string QueryText(sqlite3* db, const std::string& path, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) FailOpen(path, ErrorText(db));
    int rc = sqlite3_step(statement);
    std::string text = rc == SQLITE_ROW ? ColumnString(statement, 0) : "";
    std::string error = ErrorText(db);
    sqlite3_finalize(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) FailOpen(path, error);
    return text;
}

// "ok", or what is wrong with the file.
std::string QuickCheck(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    std::string result = rc == SQLITE_ROW ? ColumnString(statement, 0) : ErrorText(db);
    sqlite3_finalize(statement);
    return result;
}

// Refuses a damaged file or one that is not a store. True for a file without any table: it is
// new, or was left by a first start that was killed, and needs the schema.
bool CheckSchema(sqlite3* db, const std::string& path) {
    std::string check = QuickCheck(db);
    if (check != "ok") FailOpen(path, "damaged: " + check);
    std::string applicationId = QueryText(db, path, "PRAGMA application_id");
    if (applicationId == "0" && QueryText(db, path, "SELECT count(*) FROM sqlite_master") == "0") return true;
    if (applicationId != std::to_string(int32_t(kApplicationId)))
        FailOpen(path,
                 "a SQLite database of another program, not a Lapmon store (application id " + applicationId + ")");
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK) FailOpen(path, "no table of values: " + ErrorText(db));
    return false;
}

// Runs before anything may write, so a damaged store is refused as it is.
void CheckOrCreateSchema(sqlite3* db, const std::string& path) {
    if (CheckSchema(db, path)) Execute(db, path, CreateSchemaSql().c_str());
}

void CheckReadOnly(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
    if (rc != SQLITE_OK) FailOpen(path, raw ? ErrorText(raw) : sqlite3_errstr(rc));
    CheckSchema(db.get(), path);
}

// A connection that writes would fold a write-ahead log into a damaged file and delete the log as
// it closes, so a file with a log beside it is judged first through one that cannot. The shared
// index that such a connection makes, when there was none, goes with it.
void CheckWithoutWriting(const std::string& path) {
    if (!std::filesystem::exists(path + "-wal")) return;
    const bool hadIndex = std::filesystem::exists(path + "-shm");
    auto dropNewIndex = [&] {
        if (!hadIndex) ::unlink((path + "-shm").c_str());
    };
    try {
        CheckReadOnly(path);
    } catch (const StoreError&) {
        dropNewIndex();
        throw;
    }
    dropNewIndex();
}

// SQLite stores NaN as NULL, so a float row may hold NULL.
Prefs::Value ReadValue(sqlite3_stmt* row, const std::string& path, const std::string& key) {
    int kind = sqlite3_column_int(row, 1);
    int type = sqlite3_column_type(row, 2);
    if (kind == kIntKind && type == SQLITE_INTEGER)
        return int(std::clamp<sqlite3_int64>(sqlite3_column_int64(row, 2), std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
    if (kind == kFloatKind && type == SQLITE_FLOAT) return float(sqlite3_column_double(row, 2));
    if (kind == kFloatKind && type == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
    if (kind == kTextKind && type == SQLITE_TEXT) return ColumnString(row, 2);
    FailOpen(path, "bad value under key '" + key + "'");
}

}  // namespace

SqliteBackend::FileLock::~FileLock() { ::close(fd); }

void SqliteBackend::CloseDatabase::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void SqliteBackend::FinalizeStatement::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<SqliteBackend> SqliteBackend::Open(const std::string& path) {
    FileDescriptor lock = OpenForWriting(path);
    LockForThisProcess(path, lock.get());
    CheckFile(path, lock.get());
    CheckFolderWritable(path);
    CheckWithoutWriting(path);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Database db(raw);
    if (rc != SQLITE_OK) FailOpen(path, raw ? ErrorText(raw) : sqlite3_errstr(rc));
    CheckOrCreateSchema(db.get(), path);
    if (QueryText(db.get(), path, "PRAGMA journal_mode = WAL") != "wal")
        FailOpen(path, "cannot switch to write-ahead logging");
    // With WAL, NORMAL loses nothing committed when the process is killed; only power loss can.
    Execute(db.get(), path, "PRAGMA synchronous = NORMAL");
    return std::unique_ptr<SqliteBackend>(new SqliteBackend(path, lock.release(), std::move(db)));
}

std::unique_ptr<Prefs> OpenStoreFile(const std::string& path) {
    return std::make_unique<Prefs>(SqliteBackend::Open(path));
}

// No busy timeout: a frame never waits on a lock; a commit that finds one fails and is retried.
SqliteBackend::SqliteBackend(std::string path, int lockFd, Database db)
    : path_(std::move(path)),
      lock_{lockFd},
      db_(std::move(db)),
      begin_(Prepare("BEGIN IMMEDIATE")),
      commit_(Prepare("COMMIT")),
      rollback_(Prepare("ROLLBACK")),
      upsert_(Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                      "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value")),
      delete_(Prepare("DELETE FROM prefs WHERE key = ?1")),
      deleteAll_(Prepare("DELETE FROM prefs")) {}

SqliteBackend::Statement SqliteBackend::Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        FailOpen(path_, ErrorText(db_.get()));
    return Statement(statement);
}

Prefs::Map SqliteBackend::LoadAll() {
    Statement select = Prepare("SELECT key, kind, value FROM prefs");
    Prefs::Map values;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnString(select.get(), 0);
        Prefs::Value value = ReadValue(select.get(), path_, key);
        values.emplace(std::move(key), std::move(value));
    }
    if (rc != SQLITE_DONE) FailOpen(path_, ErrorText(db_.get()));
    return values;
}

void SqliteBackend::Apply(const std::vector<Prefs::Op>& ops) {
    Run(begin_.get());
    try {
        for (const Prefs::Op& op : ops) ApplyOne(op);
        Run(commit_.get());
    } catch (const StoreError&) {
        RollBack();
        throw;
    }
}

void SqliteBackend::ApplyOne(const Prefs::Op& op) {
    switch (op.kind) {
        case Prefs::Op::Kind::Set: {
            sqlite3_stmt* s = upsert_.get();
            Check(sqlite3_bind_text(s, 1, op.key.data(), int(op.key.size()), SQLITE_STATIC));
            Check(sqlite3_bind_int(s, 2, int(op.value.index())));
            if (const int* i = std::get_if<int>(&op.value)) Check(sqlite3_bind_int(s, 3, *i));
            if (const float* f = std::get_if<float>(&op.value)) Check(sqlite3_bind_double(s, 3, *f));
            if (const std::string* t = std::get_if<std::string>(&op.value))
                Check(sqlite3_bind_text(s, 3, t->data(), int(t->size()), SQLITE_STATIC));
            Run(s);
            break;
        }
        case Prefs::Op::Kind::Delete:
            Check(sqlite3_bind_text(delete_.get(), 1, op.key.data(), int(op.key.size()), SQLITE_STATIC));
            Run(delete_.get());
            break;
        case Prefs::Op::Kind::DeleteAll: Run(deleteAll_.get()); break;
    }
}

void SqliteBackend::Run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        std::string reason = ErrorText(db_.get());
        sqlite3_reset(statement);
        throw StoreError("cannot write store '" + path_ + "': " + reason);
    }
    sqlite3_reset(statement);
}

void SqliteBackend::Check(int resultCode) {
    if (resultCode != SQLITE_OK) throw StoreError("cannot write store '" + path_ + "': " + sqlite3_errstr(resultCode));
}

void SqliteBackend::RollBack() {
    if (sqlite3_get_autocommit(db_.get())) return;
    sqlite3_step(rollback_.get());
    sqlite3_reset(rollback_.get());
}

}  // namespace engine

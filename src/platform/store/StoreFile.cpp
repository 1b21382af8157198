#include "platform/store/StoreFile.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/store/DataDirLock.h"

namespace ry {

namespace {

// Bumped, with a migration beside CreateSchema, whenever the tables change.
constexpr int kSchemaVersion = 1;

// The kind column, so that a value reads back as what was written: SQLite's own typing
// alone would not tell a float that happens to be whole from an integer.
enum StoredKind : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";

constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

// Why a file at the path cannot serve as the store. Only a damaged file (not a database, a
// failed check, tables that are not the game's) is moved aside. Anything else (an I/O error,
// another process holding the lock, a read-only file) says nothing about the player's
// progress in it: the opening fails and the file stays where it is.
struct Unusable {
    std::string message;
    bool damaged = false;
    bool busy = false;
};

bool IsBusy(int rc) {
    return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT;
}

[[noreturn]] void ThrowUnusable(sqlite3* db, int rc, std::string_view what) {
    // SQLite calls most of these an I/O error, which reads like a damaged file.
    if (NoRoomLeft(db, rc)) throw Unusable{"disk full, no room left to open it (nothing changed)"};
    std::string message(what);
    message += ": ";
    message += db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Unusable{std::move(message), IsDamage(rc), IsBusy(rc)};
}

[[noreturn]] void ThrowDamaged(std::string message) {
    throw Unusable{std::move(message), true};
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // The statements are the game's own: one that does not compile names a table or column
    // the file does not have.
    if ((rc & 0xff) == SQLITE_ERROR)
        ThrowDamaged(std::string("the file's tables are not the game's: ") + sqlite3_errmsg(db));
    if (rc != SQLITE_OK) ThrowUnusable(db, rc, sql);
    return stmt;
}

// Runs a statement that yields at most one interesting row and returns its first column.
std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = Prepare(db, sql);
    std::string result;
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (const auto* text = sqlite3_column_text(stmt, 0)) {
            result.assign(reinterpret_cast<const char*>(text),
                          static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) ThrowUnusable(db, rc, sql);
    return result;
}

void Exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) ThrowUnusable(db, rc, sql);
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
    return buffer;
}

// Renames the store and its sidecar files to one fresh name, keeping SQLite's naming so that
// the moved set still opens as a database (with its log) for whoever recovers it.
std::vector<std::filesystem::path> MoveAside(const std::filesystem::path& path) {
    const std::string stamp = ".corrupt-" + UtcStamp();
    std::filesystem::path target;
    for (int attempt = 0;; ++attempt) {
        target = WithSuffix(path, attempt == 0 ? stamp : stamp + "-" + std::to_string(attempt));
        bool taken = Exists(target);
        for (const char* sidecar : kSidecars) taken = taken || Exists(WithSuffix(target, sidecar));
        if (!taken) break;
    }
    std::vector<std::filesystem::path> moved;
    auto move = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        if (!Exists(from)) return;
        std::error_code ec;
        std::filesystem::rename(from, to, ec);
        if (ec) {
            throw StoreError("progress store " + path.string() + " is unusable and " +
                             from.string() + " could not be moved aside: " + ec.message());
        }
        moved.push_back(to);
    };
    move(path, target);
    for (const char* sidecar : kSidecars) {
        move(WithSuffix(path, sidecar), WithSuffix(target, sidecar));
    }
    return moved;
}

// Whether the file is empty and needs the tables. Only reads, so that a file that is not ours
// is moved aside exactly as it was found. Run inside a transaction: read outside one, another
// process creating the tables between the two queries would make a fresh file look foreign.
bool CheckSchema(sqlite3* db) {
    const std::string version = QueryText(db, "PRAGMA user_version");
    if (version == "0") {
        if (QueryText(db, "SELECT count(*) FROM sqlite_schema") != "0")
            ThrowDamaged("the file holds some other database");
        return true;
    }
    if (version != std::to_string(kSchemaVersion)) {
        ThrowDamaged("the file has schema version " + version + ", this build knows up to " +
                     std::to_string(kSchemaVersion));
    }
    if (QueryText(db,
                  "SELECT count(*) FROM sqlite_schema WHERE type = 'table'"
                  " AND name IN ('prefs', 'meta')") != "2")
        ThrowDamaged("the file lacks the game's tables");
    return false;
}

// Under the write lock, so that of two processes creating one store the second waits and
// then finds the tables made instead of making them again.
void CreateSchema(sqlite3* db) {
    static_assert(kSchemaVersion == 1, "create the current schema here");
    Exec(db, "BEGIN IMMEDIATE");
    if (CheckSchema(db)) {
        Exec(db,
             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
             " WITHOUT ROWID;"
             "CREATE TABLE meta(name TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
             "PRAGMA user_version = 1;");
    }
    Exec(db, "COMMIT");
}

void Load(sqlite3* db, PrefValues& values) {
    sqlite3_stmt* stmt = Prepare(db, "SELECT key, kind, value FROM prefs");
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!keyText) continue;
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        const int type = sqlite3_column_type(stmt, 2);
        // Rows this build did not write (an edited file) are skipped, i.e. read as absent.
        switch (sqlite3_column_int(stmt, 1)) {
            case kInt: {
                const sqlite3_int64 value = sqlite3_column_int64(stmt, 2);
                if (type != SQLITE_INTEGER || value < std::numeric_limits<std::int32_t>::min() ||
                    value > std::numeric_limits<std::int32_t>::max()) {
                    continue;
                }
                values.Restore(std::move(key), static_cast<std::int32_t>(value));
                break;
            }
            case kFloat:
                // SQLite keeps a NaN as NULL.
                if (type == SQLITE_NULL) {
                    values.Restore(std::move(key), std::numeric_limits<float>::quiet_NaN());
                } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
                    values.Restore(std::move(key),
                                   static_cast<float>(sqlite3_column_double(stmt, 2)));
                }
                break;
            case kString: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                std::string value;
                if (text)
                    value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
                values.Restore(std::move(key), std::move(value));
                break;
            }
            default:
                break;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) ThrowUnusable(db, rc, "reading the stored values");
}

}  // namespace

bool NoRoomLeft(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    // The system's error is kept for I/O errors only: for any other code it is an older one.
    if ((rc & 0xff) != SQLITE_IOERR || !db) return false;
    const int error = sqlite3_system_errno(db);
    return error == ENOSPC || error == EDQUOT;
}

StoreConnection::~StoreConnection() {
    for (sqlite3_stmt* stmt :
         {begin, commit, rollback, upsert, markSave, syncFull, syncNormal, rewind}) {
        sqlite3_finalize(stmt);
    }
    sqlite3_close_v2(db);
}

int StoreConnection::Run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

bool StoreConnection::Upsert(const std::string& key, const PrefValue& value) {
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
                sqlite3_bind_int(upsert, 2, kInt);
                sqlite3_bind_int(upsert, 3, v);
            } else if constexpr (std::is_same_v<T, float>) {
                sqlite3_bind_int(upsert, 2, kFloat);
                sqlite3_bind_double(upsert, 3, v);
            } else {
                sqlite3_bind_int(upsert, 2, kString);
                sqlite3_bind_text(upsert, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            }
        },
        value);
    return Run(upsert) == SQLITE_DONE;
}

StoreFile StoreFile::Open(const std::filesystem::path& path, std::chrono::milliseconds lockWait) {
    std::filesystem::path dir = path.parent_path();
    PrepareDataDirectory(dir.empty() ? "." : dir, path);

    auto tryOpen = [&path, lockWait](PrefValues& values) {
        std::error_code ec;
        auto status = std::filesystem::status(path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            ThrowDamaged("not a regular file");
        auto connection = std::make_unique<StoreConnection>();
        int rc = sqlite3_open_v2(path.c_str(), &connection->db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
        if (rc != SQLITE_OK) ThrowUnusable(connection->db, rc, "cannot open the file");
        sqlite3* db = connection->db;
        sqlite3_extended_result_codes(db, 1);
        // A file that fails its check is moved aside as found: closing must not fold the log
        // into it or delete the log.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, static_cast<int>(lockWait.count()));
        if (sqlite3_db_readonly(db, "main") == 1) throw Unusable{"the file is read-only"};

        Exec(db, "BEGIN");
        const std::string check = QueryText(db, "PRAGMA quick_check");
        if (check != "ok") ThrowDamaged("quick_check: " + check);
        const bool fresh = CheckSchema(db);
        Exec(db, "COMMIT");
        if (QueryText(db, "PRAGMA journal_mode = WAL") != "wal") {
            throw Unusable{"the file cannot be switched to WAL mode"};
        }
        Exec(db, "PRAGMA synchronous = NORMAL");
        if (fresh) {
            CreateSchema(db);
            // The new tables go into the main file at once: left in the log until the first
            // checkpoint, a disk that fills up meanwhile leaves no room to fold them, nor to
            // log anything after them.
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        }

        connection->begin = Prepare(db, "BEGIN");
        connection->commit = Prepare(db, "COMMIT");
        connection->rollback = Prepare(db, "ROLLBACK");
        connection->upsert = Prepare(db, kUpsertSql);
        connection->markSave = Prepare(db,
                                       "INSERT OR REPLACE INTO meta(name, value) VALUES('saves',"
                                       " coalesce((SELECT value FROM meta WHERE name = 'saves'),"
                                       " 0) + 1)");
        connection->syncFull = Prepare(db, "PRAGMA synchronous = FULL");
        connection->syncNormal = Prepare(db, "PRAGMA synchronous = NORMAL");
        Load(db, values);

        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // A frame never waits for another writer: its commit fails and is retried next frame.
        sqlite3_busy_timeout(db, 0);
        return connection;
    };
    // SQLite answers busy at once, without waiting, where waiting could deadlock (two processes
    // switching one fresh file to WAL at the same moment); such an opening starts over until
    // the wait is up.
    auto openWaiting = [&](PrefValues& values) {
        const auto deadline = std::chrono::steady_clock::now() + lockWait;
        for (;;) {
            try {
                return tryOpen(values);
            } catch (const Unusable& problem) {
                if (!problem.busy || std::chrono::steady_clock::now() >= deadline) throw;
            }
            values.Clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    auto refuse = [&](const Unusable& problem) -> StoreError {
        if (problem.busy) {
            return StoreError("the progress store " + path.string() +
                              " stayed locked by another process for " +
                              std::to_string(lockWait.count()) + " ms: " + problem.message);
        }
        return StoreError("cannot use the progress store " + path.string() + ": " +
                          problem.message);
    };

    StoreFile file;
    try {
        file.connection = openWaiting(file.values);
    } catch (const Unusable& problem) {
        if (!problem.damaged) throw refuse(problem);
        file.recovery.whyMoved = problem.message;
        file.recovery.movedAside = MoveAside(path);
        file.values.Clear();
        try {
            file.connection = openWaiting(file.values);
        } catch (const Unusable& again) {
            throw refuse(again);
        }
    }
    return file;
}

std::string StoreRecovery::Notice() const {
    if (movedAside.empty()) return {};
    std::string line = "progress store unusable (" + whyMoved + "), moved aside to ";
    for (std::size_t i = 0; i < movedAside.size(); ++i) {
        if (i > 0) line += ", ";
        line += movedAside[i].string();
    }
    line += "; starting with a fresh store";
    return line;
}

}  // namespace ry

#include "platform/store/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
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

}  // namespace

struct SqlitePreferenceStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* markSave = nullptr;
    sqlite3_stmt* syncFull = nullptr;
    sqlite3_stmt* syncNormal = nullptr;
    // Prepared on first use, by the connection that checkpoints.
    sqlite3_stmt* rewind = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* stmt :
             {begin, commit, rollback, upsert, markSave, syncFull, syncNormal, rewind}) {
            sqlite3_finalize(stmt);
        }
        sqlite3_close_v2(db);
    }

    // Steps a prepared statement to its end and makes it ready for the next use.
    int Run(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc;
    }

    // Writes one value; the key and value must outlive the call only.
    bool Upsert(const std::string& key, const PrefValue& value) {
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
                    sqlite3_bind_text(upsert, 3, v.data(), static_cast<int>(v.size()),
                                      SQLITE_STATIC);
                }
            },
            value);
        return Run(upsert) == SQLITE_DONE;
    }
};

namespace {

// The log's file shrinks back to this when a checkpoint starts it over after it grew past.
sqlite3_int64 LogBytes(int pages) {
    constexpr sqlite3_int64 kPage = 4096, kFrameHeader = 24, kLogHeader = 32;
    return kLogHeader + sqlite3_int64{pages} * (kPage + kFrameHeader);
}

constexpr const char* kUpsertSql =
    "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";

// A write of our own, made with the log folded, so that the log starts over in it: the write
// that starts the log over syncs the log's header, and that sync must not land in a frame's
// commit.
constexpr const char* kRewindSql =
    "INSERT OR REPLACE INTO meta(name, value) VALUES('checkpoints',"
    " coalesce((SELECT value FROM meta WHERE name = 'checkpoints'), 0) + 1)";

}  // namespace

// Runs checkpoints on its own connection, one at a time, as they are asked for.
class SqlitePreferenceStore::Checkpointer {
public:
    using Queued = std::map<std::string, PrefValue, std::less<>>;

    explicit Checkpointer(std::unique_ptr<Connection> connection)
        : connection_(std::move(connection)), thread_([this] { Run(); }) {}

    ~Checkpointer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }

    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Folds the log into the main file and starts it over. The copying runs beside the
    // frame's commits, twice, so that what they log meanwhile is little; the rest is copied
    // with the log-writer lock held, which keeps them off: a commit that comes then hands its
    // writes to the queue, written right after the write that starts the log over.
    static bool FoldLog(Connection& c, Checkpointer* thread) {
        int logged = 0, copied = 0;
        for (int pass = 0; pass < (thread ? 2 : 1); ++pass) {
            if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged,
                                          &copied) != SQLITE_OK) {
                return false;
            }
        }
        if (!thread) return FoldTail(c);
        std::unique_lock<std::mutex> writer(thread->logWriter_);
        const bool folded = FoldTail(c);
        if (thread->hook_) thread->hook_();
        // Released with the queue held: a commit that failed to take the lock has appended
        // by then, and what it appended is written here.
        std::lock_guard<std::mutex> queue(thread->queueMutex_);
        thread->WriteQueue(c);
        writer.unlock();
        return folded;
    }

    // Takes the log-writer lock if it is free. If the thread holds it, `writes` go to its
    // queue instead and the lock returned is empty.
    std::unique_lock<std::mutex> LockOrHandOff(const std::vector<PrefValues::Item*>& writes) {
        std::lock_guard<std::mutex> queue(queueMutex_);
        std::unique_lock<std::mutex> writer(logWriter_, std::try_to_lock);
        if (!writer.owns_lock()) {
            for (const PrefValues::Item* item : writes)
                queue_.insert_or_assign(item->first, item->second.value);
            queued_.store(queue_.size());
        }
        return writer;
    }

    // With the log-writer lock held: what commits handed over and was not written yet, the
    // latest value of each key. Written by whoever holds the lock next, in one transaction;
    // cleared with DoneWithQueue once it is.
    const Queued& Queue() const { return queue_; }
    std::mutex& QueueMutex() { return queueMutex_; }
    void DoneWithQueue() {
        queue_.clear();
        queued_.store(0);
    }
    std::size_t QueuedCount() const { return queued_.load(); }

    void SetHook(std::function<void()> hook) {
        std::lock_guard<std::mutex> lock(mutex_);
        nextHook_ = std::move(hook);
    }

    // The checkpoint thread's connection; null when the file will not open a second time.
    static std::unique_ptr<Connection> OpenConnection(const std::filesystem::path& path,
                                                      const WalLimits& limits) {
        auto connection = std::make_unique<Connection>();
        if (sqlite3_open_v2(path.c_str(), &connection->db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            return nullptr;
        }
        sqlite3* db = connection->db;
        sqlite3_extended_result_codes(db, 1);
        // The store's own connection is the last to close and folds the log then.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_wal_autocheckpoint(db, 0);
        // Without these (another process held the file as they read the schema) a checkpoint
        // costs one more sync and the log's file keeps its largest size: no reason to do without
        // the thread.
        const std::string limit =
            "PRAGMA journal_size_limit = " + std::to_string(LogBytes(limits.checkpointPages));
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, limit.c_str(), nullptr, nullptr, nullptr);
        // For the writes that commits hand over while the thread holds the log.
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&connection->begin, "BEGIN"},
            {&connection->commit, "COMMIT"},
            {&connection->rollback, "ROLLBACK"},
            {&connection->upsert, kUpsertSql}};
        for (const auto& [stmt, sql] : statements) {
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) !=
                SQLITE_OK) {
                return nullptr;
            }
        }
        return connection;
    }

    // Does not wait, not even for the lock, which this thread could be holding when the
    // system takes the CPU from it; one asked for while another is queued or running is
    // that one.
    void Request() {
        if (Busy()) return;
        ++asked_;
        changed_.notify_all();
    }

    // Whether a checkpoint is queued or running.
    bool Busy() const { return asked_.load() != done_.load(); }

    // Returns once a checkpoint that started after the call is over.
    void RequestAndWait() {
        std::unique_lock<std::mutex> lock(mutex_);
        const std::uint64_t ticket = ++asked_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return done_.load() >= ticket; });
    }

    // Held by whoever writes to the log while the thread may start it over.
    std::mutex& LogWriter() { return logWriter_; }

private:
    // The tail of the log (copied with every writer kept off) and the write that starts it
    // over.
    static bool FoldTail(Connection& c) {
        int logged = 0, copied = 0;
        if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) !=
                SQLITE_OK ||
            copied != logged) {
            return false;
        }
        if (logged == 0) return true;
        if (!c.rewind && sqlite3_prepare_v3(c.db, kRewindSql, -1, SQLITE_PREPARE_PERSISTENT,
                                            &c.rewind, nullptr) != SQLITE_OK) {
            return false;
        }
        return c.Run(c.rewind) == SQLITE_DONE;
    }

    // In one transaction; one that fails leaves the queue for the next commit that holds the
    // lock, or the next checkpoint.
    void WriteQueue(Connection& c) {
        if (queue_.empty()) return;
        bool ok = c.Run(c.begin) == SQLITE_DONE;
        for (auto it = queue_.begin(); ok && it != queue_.end(); ++it)
            ok = c.Upsert(it->first, it->second);
        ok = ok && c.Run(c.commit) == SQLITE_DONE;
        if (!ok) {
            if (!sqlite3_get_autocommit(c.db)) c.Run(c.rollback);
            return;
        }
        DoneWithQueue();
    }

    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            // A request made without the lock can slip in just before the wait: the timeout
            // catches it.
            changed_.wait_for(lock, std::chrono::milliseconds(200),
                              [&] { return stop_ || Busy(); });
            if (stop_) return;
            if (!Busy()) continue;
            const std::uint64_t ticket = asked_.load();
            hook_ = nextHook_;
            lock.unlock();
            // A failed checkpoint leaves the log whole; the next one tries again.
            FoldLog(*connection_, this);
            lock.lock();
            done_.store(ticket);
            changed_.notify_all();
        }
    }

    std::unique_ptr<Connection> connection_;
    std::mutex logWriter_;
    // Taken before logWriter_ by a commit, after it by this thread; the commit only tries
    // logWriter_, so the two never wait on each other in a circle.
    std::mutex queueMutex_;
    // By key, so that frames that come back to back during a long hold keep it small.
    Queued queue_;
    std::atomic<std::size_t> queued_ = 0;
    // The test hook, copied from nextHook_ under mutex_ when a checkpoint starts.
    std::function<void()> hook_;
    std::function<void()> nextHook_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // asked_ is written only by the thread that uses the store, done_ only by this one.
    std::atomic<std::uint64_t> asked_ = 0;
    std::atomic<std::uint64_t> done_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: it starts with everything above in place
};

namespace {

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

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path,
                                             std::unique_ptr<Connection> connection,
                                             PrefValues values, WalLimits limits)
    : path_(std::move(path)),
      db_(std::move(connection)),
      limits_(limits),
      values_(std::move(values)) {
    // Replaces SQLite's automatic checkpoint, which would run inside the frame's commit.
    sqlite3_wal_hook(db_->db, &SqlitePreferenceStore::OnLogCommit, this);
    const std::string limit =
        "PRAGMA journal_size_limit = " + std::to_string(LogBytes(limits_.checkpointPages));
    sqlite3_exec(db_->db, limit.c_str(), nullptr, nullptr, nullptr);
    if (auto connection = Checkpointer::OpenConnection(path_, limits_)) {
        try {
            checkpointer_ = std::make_unique<Checkpointer>(std::move(connection));
        } catch (const std::system_error&) {
            // No thread to be had: checkpoints run on this one.
        }
    }
}

int SqlitePreferenceStore::OnLogCommit(void* store, sqlite3*, const char*, int pages) {
    static_cast<SqlitePreferenceStore*>(store)->logPages_ = pages;
    return SQLITE_OK;
}

SqliteStoreOpening SqlitePreferenceStore::Open(const std::filesystem::path& path,
                                               std::chrono::milliseconds lockWait,
                                               WalLimits limits) {
    std::filesystem::path dir = path.parent_path();
    PrepareDataDirectory(dir.empty() ? "." : dir, path);

    auto tryOpen = [&path, lockWait](PrefValues& values) {
        std::error_code ec;
        auto status = std::filesystem::status(path, ec);
        if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            ThrowDamaged("not a regular file");
        auto connection = std::make_unique<Connection>();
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
        if (fresh) CreateSchema(db);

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

    SqliteStoreOpening opening;
    PrefValues values;
    std::unique_ptr<Connection> connection;
    try {
        connection = openWaiting(values);
    } catch (const Unusable& problem) {
        if (!problem.damaged) throw refuse(problem);
        opening.whyMoved = problem.message;
        opening.movedAside = MoveAside(path);
        values.Clear();
        try {
            connection = openWaiting(values);
        } catch (const Unusable& again) {
            throw refuse(again);
        }
    }
    opening.store.reset(
        new SqlitePreferenceStore(path, std::move(connection), std::move(values), limits));
    return opening;
}

std::string SqliteStoreOpening::Notice() const {
    if (movedAside.empty()) return {};
    std::string line = "progress store unusable (" + whyMoved + "), moved aside to ";
    for (std::size_t i = 0; i < movedAside.size(); ++i) {
        if (i > 0) line += ", ";
        line += movedAside[i].string();
    }
    line += "; starting with a fresh store";
    return line;
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    CommitPending();
    // Its connection closes first, so that closing this one, the last, folds the log.
    checkpointer_.reset();
}

void SqlitePreferenceStore::Commit() {
    if (saveFailed_) {
        Save();
        return;
    }
    if (values_.Changed().empty() && HandedOffCount() == 0) return;
    if (WriteToLog(Sync::Normal, IfLogHeld::HandOff) == LogWrite::Written) KeepLogInBounds();
}

void SqlitePreferenceStore::Save() {
    if (values_.Changed().empty() && !unsynced_) {
        saveFailed_ = false;
        return;
    }
    saveFailed_ = WriteToLog(Sync::Full, IfLogHeld::Wait) == LogWrite::Failed;
    if (!saveFailed_) KeepLogInBounds();
}

void SqlitePreferenceStore::RequestCheckpoint() {
    if (checkpointer_) {
        checkpointer_->Request();
    } else {
        FoldLogNow();
    }
}

void SqlitePreferenceStore::Checkpoint() {
    CommitPending();
    FoldLogNow();
}

void SqlitePreferenceStore::CommitPending() {
    if (saveFailed_) {
        Save();
    } else if (!values_.Changed().empty() || HandedOffCount() > 0) {
        WriteToLog(Sync::Normal, IfLogHeld::Wait);
    }
}

void SqlitePreferenceStore::FoldLogNow() {
    if (checkpointer_) {
        checkpointer_->RequestAndWait();
    } else {
        Checkpointer::FoldLog(*db_, nullptr);
    }
}

void SqlitePreferenceStore::KeepLogInBounds() {
    if (logPages_ >= limits_.maxPages) {
        FoldLogNow();
    } else if (logPages_ >= limits_.checkpointPages && checkpointer_) {
        checkpointer_->Request();
    }
}

void SqlitePreferenceStore::Fail(const char* step) {
    Connection& c = *db_;
    lastError_ = step;
    lastError_ += ": ";
    lastError_ += sqlite3_errmsg(c.db);
    if (!sqlite3_get_autocommit(c.db)) c.Run(c.rollback);
}

std::size_t SqlitePreferenceStore::HandedOffCount() const {
    return checkpointer_ ? checkpointer_->QueuedCount() : 0;
}

void SqlitePreferenceStore::SetLockedWindowHook(std::function<void()> hook) {
    if (checkpointer_) checkpointer_->SetHook(std::move(hook));
}

SqlitePreferenceStore::LogWrite SqlitePreferenceStore::WriteToLog(Sync sync, IfLogHeld ifHeld) {
    Connection& c = *db_;
    const bool durable = sync == Sync::Full;
    // A commit never waits for another writer (it is retried next frame), nor for the thread
    // starting the log over: the thread, holding the log, writes the frame's writes for it
    // before it lets go, i.e. as early as the frame could have written them by waiting.
    std::unique_lock<std::mutex> writing;
    if (checkpointer_) {
        if (ifHeld == IfLogHeld::Wait) {
            writing = std::unique_lock<std::mutex>(checkpointer_->LogWriter());
        } else {
            writing = checkpointer_->LockOrHandOff(values_.Changed());
            if (!writing.owns_lock()) {
                MarkCommitted(false);
                return LogWrite::HandedOff;
            }
        }
    }
    // Held, the lock keeps the thread off the queue; its mutex only orders this against it.
    std::unique_lock<std::mutex> queueLock;
    const Checkpointer::Queued* queue = nullptr;
    if (checkpointer_) {
        queueLock = std::unique_lock<std::mutex>(checkpointer_->QueueMutex());
        queue = &checkpointer_->Queue();
    }
    const bool nothingQueued = !queue || queue->empty();
    if (durable && c.Run(c.syncFull) != SQLITE_DONE) {
        Fail("switching to synced commits");
        return LogWrite::Failed;
    }
    // With synchronous = FULL a WAL commit syncs the log, and with it every earlier commit in
    // it; a Save with nothing pending still needs one synced commit for that.
    auto transaction = [&]() {
        if (c.Run(c.begin) != SQLITE_DONE) {
            Fail("beginning the transaction");
            return false;
        }
        // What an earlier frame handed over first: this frame's values are the later ones.
        if (queue) {
            for (const auto& [key, value] : *queue) {
                if (!c.Upsert(key, value)) {
                    Fail("writing a value");
                    return false;
                }
            }
        }
        for (const PrefValues::Item* item : values_.Changed()) {
            if (!c.Upsert(item->first, item->second.value)) {
                Fail("writing a value");
                return false;
            }
        }
        if (durable && values_.Changed().empty() && nothingQueued &&
            c.Run(c.markSave) != SQLITE_DONE) {
            Fail("writing the save mark");
            return false;
        }
        if (c.Run(c.commit) != SQLITE_DONE) {
            Fail("committing");
            return false;
        }
        return true;
    };
    const bool ok = transaction();
    if (durable) c.Run(c.syncNormal);
    if (!ok) return LogWrite::Failed;

    if (queue) checkpointer_->DoneWithQueue();
    MarkCommitted(durable);
    return LogWrite::Written;
}

void SqlitePreferenceStore::MarkCommitted(bool synced) {
    values_.ForgetChanges();
    unsynced_ = !synced;
    lastError_.clear();
}

}  // namespace ry

#pragma once
// The progress store's SQLite file: its tables and how a value is kept in a row, a connection
// to it with the statements that write values, and opening it. Opening checks the file; one
// that is damaged or not the game's is moved aside with its -wal and -shm and a fresh file takes
// its place. Any other problem leaves the file where it is and is a StoreError.
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/PrefValues.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ry {

// The store cannot be used: its directory cannot be created or written, the file cannot be
// read or written (an I/O error, a read-only file), another process kept it locked too long,
// or even a fresh file cannot be created there. The message names the path.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What opening did with a damaged store (corrupt, not a database, not ours) at the path.
struct StoreRecovery {
    // Where the previous files went: the main file first, then its -wal, -shm or -journal.
    // Nothing is ever deleted, so a player's progress can still be recovered by hand.
    std::vector<std::filesystem::path> movedAside;
    std::string whyMoved;

    // One line for stderr when something was moved aside, empty otherwise.
    std::string Notice() const;
};

// Whether `rc`, what a call on `db` returned, says the device has no room left: SQLite's own
// "full", or an I/O error on a system call that found the disk or the user's quota full.
bool NoRoomLeft(sqlite3* db, int rc);

// One connection to the file and the statements it runs; closing it closes them.
struct StoreConnection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    // The store's own connection only.
    sqlite3_stmt* markSave = nullptr;
    sqlite3_stmt* syncFull = nullptr;
    sqlite3_stmt* syncNormal = nullptr;
    // Prepared on first use, by the connection that checkpoints.
    sqlite3_stmt* rewind = nullptr;

    StoreConnection() = default;
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;
    ~StoreConnection();

    // Steps a prepared statement to its end and makes it ready for the next use.
    int Run(sqlite3_stmt* stmt);
    // Writes one value; the key and value must outlive the call only.
    bool Upsert(const std::string& key, const PrefValue& value);
};

// The store file at a path, open, with every value it holds.
struct StoreFile {
    std::unique_ptr<StoreConnection> connection;
    PrefValues values;
    StoreRecovery recovery;

    // Opens or creates the file at `path`, creating missing directories, in WAL mode with
    // synchronous = NORMAL. A damaged file (not a database, failing quick_check, tables that
    // are not the game's) is moved aside and replaced by a fresh one. Throws StoreError, moving
    // nothing, when the file cannot be used for any other reason; waits up to `lockWait` for
    // another process's lock on it.
    static StoreFile Open(const std::filesystem::path& path, std::chrono::milliseconds lockWait);
};

}  // namespace ry

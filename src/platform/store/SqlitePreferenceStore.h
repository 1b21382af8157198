#pragma once
// The device's progress store: one SQLite file in WAL mode, with every value cached in memory.
// Reads and writes touch only the cache; Commit (end of frame, background, quit) writes what
// changed in one transaction that survives a crash of the process, and Save additionally
// syncs the log so that everything written so far survives a power loss.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/PreferenceStore.h"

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

class SqlitePreferenceStore;

struct SqliteStoreOpening {
    std::unique_ptr<SqlitePreferenceStore> store;
    // Where the previous files went when the store at the path was damaged (corrupt, not a
    // database, not ours): the main file first, then its -wal, -shm or -journal.
    // Nothing is ever deleted, so a player's progress can still be recovered by hand.
    std::vector<std::filesystem::path> movedAside;
    std::string whyMoved;

    // One line for stderr when something was moved aside, empty otherwise.
    std::string Notice() const;
};

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // How long opening waits for another process's lock on the file before it gives up.
    static constexpr std::chrono::milliseconds kLockWait{2000};

    // Opens or creates the store at `path`, creating missing directories. A damaged file (not
    // a database, failing its check, tables that are not the game's) is moved aside and
    // replaced by a fresh store. Throws StoreError, moving nothing, when the file cannot be
    // used for any other reason.
    static SqliteStoreOpening Open(const std::filesystem::path& path,
                                   std::chrono::milliseconds lockWait = kLockWait);

    // Commits what is still pending: a normal shutdown loses nothing.
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) const override;
    std::optional<PrefValue> Get(std::string_view key) const override;

    // Neither throws: a failed write (disk full, I/O error, another process holding the file)
    // keeps every change pending for the next Commit or Save and is reported by LastError.
    // A Save that failed is retried as a Save, not as a cheaper commit.
    void Save() override;
    void Commit() override;

    std::vector<std::pair<std::string, PrefValue>> Entries() const override;

    // The reason the latest Commit or Save failed; empty once one succeeds again.
    const std::string& LastError() const { return lastError_; }
    // Keys written since the last successful Commit or Save.
    std::size_t PendingCount() const { return pending_.size(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    struct Entry {
        PrefValue value;
        bool pending = false;
    };
    using Cache = std::map<std::string, Entry, std::less<>>;
    struct Connection;

    SqlitePreferenceStore(std::filesystem::path path, std::unique_ptr<Connection> connection,
                          Cache cache);

    template <typename T, typename V>
    void Write(std::string_view key, V&& value);
    bool Flush(bool durable);
    void Fail(const char* step);

    std::filesystem::path path_;
    std::unique_ptr<Connection> db_;
    Cache cache_;
    std::vector<Cache::value_type*> pending_;
    // Commits made with synchronous=NORMAL (or left in the log by an earlier run) that no
    // synced commit has covered yet.
    bool unsynced_ = true;
    bool saveFailed_ = false;
    std::string lastError_;
};

}  // namespace ry

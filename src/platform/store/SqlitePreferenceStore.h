#pragma once
// The device's progress store: one SQLite file in WAL mode, with every value cached in memory.
// Reads and writes touch only the cache; Commit (end of frame, background, quit) writes what
// changed in one transaction that survives a crash of the process, and Save additionally
// syncs the log so that everything written so far survives a power loss.
//
// Folding the log into the main file (a checkpoint) costs a few syncs, so it never runs in
// the frame's commit: a thread of the store's own (Checkpointer), with its own connection,
// does it when a scene loads, when the log passes a size, and, waited for, on going to the
// background and at quit. Opening the file, and moving a damaged one aside, is StoreFile's.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/PrefValues.h"
#include "platform/store/PreferenceStore.h"
#include "platform/store/StoreFile.h"

struct sqlite3;

namespace ry {

class Checkpointer;
class SqlitePreferenceStore;

// How far the log of commits may grow, in pages (4 KiB each), between the checkpoints that
// fold it into the main file and start it over.
struct WalLimits {
    // Past this, the store's thread checkpoints beside the frames.
    int checkpointPages = 1000;
    // Past this (the thread fell behind, or there is none), the commit that crossed it waits
    // for a checkpoint: a bound on the log for a disk far slower than play, not a thing that
    // happens in play.
    int maxPages = 4000;
};

// The store, and what opening did with a damaged file it found at the path (movedAside,
// whyMoved, Notice).
struct SqliteStoreOpening : StoreRecovery {
    std::unique_ptr<SqlitePreferenceStore> store;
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
                                   std::chrono::milliseconds lockWait = kLockWait,
                                   WalLimits limits = {});

    // Commits what is still pending: a normal shutdown loses nothing.
    ~SqlitePreferenceStore() override;

    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override {
        return values_.GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, std::int32_t value) override { values_.SetInt(key, value); }
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override {
        return values_.GetFloat(key, defaultValue);
    }
    void SetFloat(std::string_view key, float value) override { values_.SetFloat(key, value); }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override {
        return values_.GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        values_.SetString(key, value);
    }
    bool HasKey(std::string_view key) const override { return values_.Contains(key); }
    std::optional<PrefValue> Get(std::string_view key) const override { return values_.Get(key); }

    // Neither throws: a failed write (disk full, I/O error, another process holding the file)
    // keeps every change pending for the next Commit or Save and is reported by LastError.
    // A Save that failed is retried as a Save, not as a cheaper commit. Pending changes are
    // the cache's own values, one per key, marked: a disk that stays full costs no memory more,
    // and a key written again only replaces what is pending for it. On a full disk the log is
    // also started over in the room its file has, and a value of a page or more (none of the
    // game's own) is written apart from the others, so that it cannot keep them out. A commit that
    // comes while the checkpoint thread starts the log over (one small write and its sync, once per
    // checkpoint) waits for it: one that returned without an error is in the log, and a kill keeps
    // it.
    void Save() override;
    void Commit() override;
    void RequestCheckpoint() override;
    // Commits what is pending, then returns once the log is folded into the main file. A
    // checkpoint that fails leaves the log as it was: nothing in it is lost.
    void Checkpoint() override;

    std::vector<std::pair<std::string, PrefValue>> Entries() const override {
        return values_.Entries();
    }

    // The reason the latest Commit or Save failed; empty once one succeeds again.
    const std::string& LastError() const { return lastError_; }
    // That reason was a device with no room left.
    bool StorageFull() const override { return full_; }
    // Keys written since the last successful Commit or Save.
    std::size_t PendingCount() const { return values_.Changed().size(); }
    std::vector<std::string> PendingKeys() const;
    const std::filesystem::path& Path() const { return path_; }
    // Run on the checkpoint thread, from the next checkpoint on; tests hold these moments open
    // with them. The first runs while the thread keeps the commits off the log, right before
    // it starts the log over; the second after each pass that copied the log beside them.
    void SetLockedWindowHook(std::function<void()> hook);
    void SetCopyingPassHook(std::function<void()> hook);

private:
    SqlitePreferenceStore(std::filesystem::path path, StoreFile file, WalLimits limits);

    // Full syncs the log with the commit (a Save); Normal leaves the sync to the checkpoint.
    enum class Sync { Normal, Full };
    // A string this long is written on its own when the disk has no room for everything.
    static constexpr std::size_t kLargeValueBytes = 4096;
    // On a full disk, failing commits ask for a checkpoint once in this many.
    static constexpr int kFailuresBetweenRoomRequests = 60;
    // Writes every pending value, in one transaction if it can; false when anything is left
    // (LastError says why).
    bool WritePending(Sync sync);
    // Writes `items` in one transaction; false when it failed.
    bool WriteToLog(Sync sync, const std::vector<PrefValues::Item*>& items);
    void MarkCommitted();
    // Commits what is pending, as a Save when a Save failed.
    void CommitPending();
    // `rc` is what the failing step returned.
    void Fail(const char* step, int rc);
    void KeepLogInBounds();
    void FoldLogNow();
    void SetHooks();
    static int OnLogCommit(void* store, sqlite3* db, const char* name, int pages);

    std::filesystem::path path_;
    std::unique_ptr<StoreConnection> db_;
    // Null when its connection or thread could not be had: then every checkpoint runs here.
    std::unique_ptr<Checkpointer> checkpointer_;
    WalLimits limits_;
    // Pages in the log after the latest commit, as SQLite reports them.
    int logPages_ = 0;
    // Every value, cached; its changes are the writes still pending.
    PrefValues values_;
    // Commits made with synchronous=NORMAL (or left in the log by an earlier run) that no
    // synced commit has covered yet.
    bool unsynced_ = true;
    bool saveFailed_ = false;
    std::string lastError_;
    bool full_ = false;
    int roomRequests_ = 0;
    std::function<void()> lockedWindowHook_, copyingPassHook_;
};

}  // namespace ry

#include "platform/store/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <optional>
#include <system_error>
#include <utility>

#include "platform/store/Checkpointer.h"

namespace ry {

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, StoreFile file,
                                             WalLimits limits)
    : path_(std::move(path)),
      db_(std::move(file.connection)),
      limits_(limits),
      values_(std::move(file.values)) {
    // Replaces SQLite's automatic checkpoint, which would run inside the frame's commit.
    sqlite3_wal_hook(db_->db, &SqlitePreferenceStore::OnLogCommit, this);
    Checkpointer::LimitLogFile(*db_, limits_.checkpointPages);
    if (auto connection = Checkpointer::OpenConnection(path_, limits_.checkpointPages)) {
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
    StoreFile file = StoreFile::Open(path, lockWait);
    SqliteStoreOpening opening{std::move(file.recovery)};
    opening.store.reset(new SqlitePreferenceStore(path, std::move(file), limits));
    return opening;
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
    if (values_.Changed().empty()) return;
    if (WriteToLog(Sync::Normal)) KeepLogInBounds();
}

void SqlitePreferenceStore::Save() {
    if (values_.Changed().empty() && !unsynced_) {
        saveFailed_ = false;
        return;
    }
    saveFailed_ = !WriteToLog(Sync::Full);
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
    } else if (!values_.Changed().empty()) {
        WriteToLog(Sync::Normal);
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
    StoreConnection& c = *db_;
    lastError_ = step;
    lastError_ += ": ";
    lastError_ += sqlite3_errmsg(c.db);
    if (!sqlite3_get_autocommit(c.db)) c.Run(c.rollback);
}

void SqlitePreferenceStore::SetLockedWindowHook(std::function<void()> hook) {
    lockedWindowHook_ = std::move(hook);
    SetHooks();
}

void SqlitePreferenceStore::SetCopyingPassHook(std::function<void()> hook) {
    copyingPassHook_ = std::move(hook);
    SetHooks();
}

void SqlitePreferenceStore::SetHooks() {
    if (checkpointer_) checkpointer_->SetHooks(copyingPassHook_, lockedWindowHook_);
}

bool SqlitePreferenceStore::WriteToLog(Sync sync) {
    StoreConnection& c = *db_;
    const bool durable = sync == Sync::Full;
    // A commit never waits for another writer (it is retried next frame), but it waits for the
    // thread starting the log over, one small write: then, once it returns, it is in the log.
    std::optional<Checkpointer::LogWriting> writing;
    if (checkpointer_) writing.emplace(*checkpointer_);
    if (durable && c.Run(c.syncFull) != SQLITE_DONE) {
        Fail("switching to synced commits");
        return false;
    }
    // With synchronous = FULL a WAL commit syncs the log, and with it every earlier commit in
    // it; a Save with nothing pending still needs one synced commit for that.
    auto transaction = [&]() {
        if (c.Run(c.begin) != SQLITE_DONE) {
            Fail("beginning the transaction");
            return false;
        }
        for (const PrefValues::Item* item : values_.Changed()) {
            if (!c.Upsert(item->first, item->second.value)) {
                Fail("writing a value");
                return false;
            }
        }
        if (durable && values_.Changed().empty() && c.Run(c.markSave) != SQLITE_DONE) {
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
    if (!ok) return false;
    MarkCommitted(durable);
    return true;
}

void SqlitePreferenceStore::MarkCommitted(bool synced) {
    values_.ForgetChanges();
    unsynced_ = !synced;
    lastError_.clear();
}

}  // namespace ry

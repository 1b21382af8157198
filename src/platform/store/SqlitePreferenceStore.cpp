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
    if (WritePending(Sync::Normal)) KeepLogInBounds();
}

void SqlitePreferenceStore::Save() {
    if (values_.Changed().empty() && !unsynced_) {
        saveFailed_ = false;
        return;
    }
    saveFailed_ = !WritePending(Sync::Full);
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
    // On a full disk the log starting over, in the room its file already has, may be what
    // lets the writes in.
    if (full_) CommitPending();
}

void SqlitePreferenceStore::CommitPending() {
    if (saveFailed_) {
        Save();
    } else if (!values_.Changed().empty()) {
        WritePending(Sync::Normal);
    }
}

bool SqlitePreferenceStore::WritePending(Sync sync) {
    if (WriteToLog(sync, values_.Changed())) {
        MarkCommitted();
        return true;
    }
    if (!full_) return false;
    // The log's file has room for what the log held before it grew: a checkpoint starts the
    // log over in it. Not at every frame's retry: the thread would do nothing else.
    if (roomRequests_++ % kFailuresBetweenRoomRequests == 0) RequestCheckpoint();
    // A value far larger than any of the game's own (a script's, a page or more) must not keep
    // the others out: they go in first, together, then each large value on its own.
    std::vector<PrefValues::Item*> small, large;
    for (PrefValues::Item* item : values_.Changed()) {
        const auto* text = std::get_if<std::string>(&item->second.value);
        (text && text->size() >= kLargeValueBytes ? large : small).push_back(item);
    }
    if (large.empty() || (small.empty() && large.size() == 1)) return false;
    if (!small.empty()) {
        if (!WriteToLog(sync, small)) return false;
        values_.ForgetChanges(small);
    }
    for (PrefValues::Item* item : large) {
        if (WriteToLog(sync, {item})) values_.ForgetChanges({item});
    }
    if (!values_.Changed().empty()) return false;
    MarkCommitted();
    return true;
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

void SqlitePreferenceStore::Fail(const char* step, int rc) {
    StoreConnection& c = *db_;
    lastError_ = step;
    lastError_ += ": ";
    lastError_ += sqlite3_errmsg(c.db);
    full_ = NoRoomLeft(c.db, rc);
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

bool SqlitePreferenceStore::WriteToLog(Sync sync, const std::vector<PrefValues::Item*>& items) {
    StoreConnection& c = *db_;
    const bool durable = sync == Sync::Full;
    // A commit never waits for another writer (it is retried next frame), but it waits for the
    // thread starting the log over, one small write: then, once it returns, it is in the log.
    std::optional<Checkpointer::LogWriting> writing;
    if (checkpointer_) writing.emplace(*checkpointer_);
    int rc = SQLITE_OK;
    auto failed = [&](int code) { return (rc = code) != SQLITE_DONE; };
    if (durable && failed(c.Run(c.syncFull))) {
        Fail("switching to synced commits", rc);
        return false;
    }
    // With synchronous = FULL a WAL commit syncs the log, and with it every earlier commit in
    // it; a Save with nothing pending still needs one synced commit for that.
    auto transaction = [&]() {
        if (failed(c.Run(c.begin))) {
            Fail("beginning the transaction", rc);
            return false;
        }
        for (const PrefValues::Item* item : items) {
            if (!c.Upsert(item->first, item->second.value)) {
                Fail("writing a value", sqlite3_extended_errcode(c.db));
                return false;
            }
        }
        if (durable && items.empty() && failed(c.Run(c.markSave))) {
            Fail("writing the save mark", rc);
            return false;
        }
        if (failed(c.Run(c.commit))) {
            Fail("committing", rc);
            return false;
        }
        return true;
    };
    const bool ok = transaction();
    if (durable) c.Run(c.syncNormal);
    if (ok) unsynced_ = !durable;
    return ok;
}

void SqlitePreferenceStore::MarkCommitted() {
    values_.ForgetChanges();
    lastError_.clear();
    full_ = false;
    roomRequests_ = 0;
}

std::vector<std::string> SqlitePreferenceStore::PendingKeys() const {
    std::vector<std::string> keys;
    for (const PrefValues::Item* item : values_.Changed()) keys.push_back(item->first);
    return keys;
}

}  // namespace ry

#include "platform/store/Checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

#include "platform/store/StoreFile.h"

namespace ry {

namespace {

sqlite3_int64 LogBytes(int pages) {
    constexpr sqlite3_int64 kPage = 4096, kFrameHeader = 24, kLogHeader = 32;
    return kLogHeader + sqlite3_int64{pages} * (kPage + kFrameHeader);
}

// A write of our own, made with the whole log copied, so that the log starts over in it: the
// write that starts the log over syncs the log's header, and that sync must not land in a
// frame's commit.
constexpr const char* kRewindSql =
    "INSERT OR REPLACE INTO meta(name, value) VALUES('checkpoints',"
    " coalesce((SELECT value FROM meta WHERE name = 'checkpoints'), 0) + 1)";

}  // namespace

Checkpointer::Checkpointer(std::unique_ptr<StoreConnection> connection)
    : connection_(std::move(connection)), thread_([this] { Run(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

std::unique_ptr<StoreConnection> Checkpointer::OpenConnection(const std::filesystem::path& path,
                                                              int checkpointPages) {
    auto connection = std::make_unique<StoreConnection>();
    if (sqlite3_open_v2(path.c_str(), &connection->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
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
    sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    LimitLogFile(*connection, checkpointPages);
    return connection;
}

void Checkpointer::LimitLogFile(StoreConnection& c, int checkpointPages) {
    const std::string limit =
        "PRAGMA journal_size_limit = " + std::to_string(LogBytes(checkpointPages));
    sqlite3_exec(c.db, limit.c_str(), nullptr, nullptr, nullptr);
}

bool Checkpointer::FoldLog(StoreConnection& c, Checkpointer* thread) {
    if (!thread) return FoldTail(c);
    // A pass copies what was in the log as it began; the commits that come meanwhile are left
    // for the next one, shorter, and so on: in play, frames write seldom enough for the second
    // pass to meet none.
    constexpr int kPassesBesideTheFrames = 4;
    for (int pass = 0; pass < kPassesBesideTheFrames; ++pass) {
        const std::uint64_t writesBefore = thread->writes_.load();
        int logged = 0, copied = 0;
        if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) !=
            SQLITE_OK) {
            return false;
        }
        if (logged == 0) return true;
        if (thread->hooks_.afterPass) thread->hooks_.afterPass();
        // Less than all: another process still reads an older state of the log.
        if (copied != logged) continue;
        std::unique_lock<std::mutex> writer(thread->logWriter_);
        if (thread->writes_.load() != writesBefore) continue;
        if (thread->hooks_.startingOver) thread->hooks_.startingOver();
        return StartLogOver(c);
    }
    // Commits came through every pass (back to back, far faster than play): the last few
    // pages are copied with them kept off, a sync of each file and the one of the start-over.
    std::unique_lock<std::mutex> writer(thread->logWriter_);
    if (thread->hooks_.startingOver) thread->hooks_.startingOver();
    return FoldTail(c);
}

bool Checkpointer::FoldTail(StoreConnection& c) {
    int logged = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(c.db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) !=
            SQLITE_OK ||
        copied != logged) {
        return false;
    }
    return logged == 0 || StartLogOver(c);
}

bool Checkpointer::StartLogOver(StoreConnection& c) {
    if (!c.rewind && sqlite3_prepare_v3(c.db, kRewindSql, -1, SQLITE_PREPARE_PERSISTENT, &c.rewind,
                                        nullptr) != SQLITE_OK) {
        return false;
    }
    return c.Run(c.rewind) == SQLITE_DONE;
}

void Checkpointer::SetHooks(std::function<void()> afterPass, std::function<void()> startingOver) {
    std::lock_guard<std::mutex> lock(mutex_);
    nextHooks_ = {std::move(afterPass), std::move(startingOver)};
}

void Checkpointer::Request() {
    if (Busy()) return;
    ++asked_;
    changed_.notify_all();
}

void Checkpointer::RequestAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::uint64_t ticket = ++asked_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return done_.load() >= ticket; });
}

void Checkpointer::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // A request made without the lock can slip in just before the wait: the timeout
        // catches it.
        changed_.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop_ || Busy(); });
        if (stop_) return;
        if (!Busy()) continue;
        const std::uint64_t ticket = asked_.load();
        hooks_ = nextHooks_;
        lock.unlock();
        // A failed checkpoint leaves the log whole; the next one tries again.
        FoldLog(*connection_, this);
        lock.lock();
        done_.store(ticket);
        changed_.notify_all();
    }
}

}  // namespace ry

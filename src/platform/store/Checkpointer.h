#pragma once
// The store's checkpoints: folding the log of commits (prefs.db-wal) into the main file and
// starting it over costs a few syncs, so a thread of the store's own does it, on a connection
// of its own, one checkpoint at a time as they are asked for, beside the frames.
//
// Starting the log over needs every writer kept off for a moment (the log-writer lock). A
// frame's commit that meets the thread holding it does not wait: it hands its writes to the
// thread's queue, and the thread writes them right after the write that starts the log over,
// before it lets go of the lock.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/PrefValues.h"

namespace ry {

struct StoreConnection;

class Checkpointer {
public:
    using Queued = std::map<std::string, PrefValue, std::less<>>;

    explicit Checkpointer(std::unique_ptr<StoreConnection> connection);
    ~Checkpointer();

    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // The checkpoint thread's connection; null when the file will not open a second time.
    static std::unique_ptr<StoreConnection> OpenConnection(const std::filesystem::path& path,
                                                           int checkpointPages);
    // The log's file shrinks back to the size of this many pages when a checkpoint starts it
    // over after it grew past.
    static void LimitLogFile(StoreConnection& c, int checkpointPages);

    // Folds the log into the main file and starts it over. The copying runs beside the
    // frame's commits, twice, so that what they log meanwhile is little; the rest is copied
    // with the log-writer lock held, which keeps them off: a commit that comes then hands its
    // writes to the queue, written right after the write that starts the log over. Without
    // a thread (`thread` null) it runs here, at once, with nothing to hand over.
    static bool FoldLog(StoreConnection& c, Checkpointer* thread);

    // Does not wait, not even for the lock, which this thread could be holding when the
    // system takes the CPU from it; one asked for while another is queued or running is
    // that one.
    void Request();
    // Whether a checkpoint is queued or running.
    bool Busy() const { return asked_.load() != done_.load(); }
    // Returns once a checkpoint that started after the call is over.
    void RequestAndWait();

    // Held by whoever writes to the log while the thread may start it over.
    std::mutex& LogWriter() { return logWriter_; }
    // Takes the log-writer lock if it is free. If the thread holds it, `writes` go to its
    // queue instead and the lock returned is empty.
    std::unique_lock<std::mutex> LockOrHandOff(const std::vector<PrefValues::Item*>& writes);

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

    // Runs while the thread holds the log-writer lock, right before it writes the queue; from
    // the next checkpoint on.
    void SetHook(std::function<void()> hook);

private:
    // The tail of the log (copied with every writer kept off) and the write that starts it
    // over.
    static bool FoldTail(StoreConnection& c);
    // In one transaction; one that fails leaves the queue for the next commit that holds the
    // lock, or the next checkpoint.
    void WriteQueue(StoreConnection& c);
    void Run();

    std::unique_ptr<StoreConnection> connection_;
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

}  // namespace ry

#pragma once
// The store's checkpoints: folding the log of commits (prefs.db-wal) into the main file and
// starting it over costs a few syncs, so a thread of the store's own does it, on a connection
// of its own, one checkpoint at a time as they are asked for, beside the frames.
//
// The copying runs beside the frame's commits: SQLite lets one connection write to the log
// while another copies it. Only the write that starts the log over needs every other writer
// kept off (the log-writer lock): it must be the first write after the whole log was copied,
// so that the sync of the new log's header lands on this thread and not in a frame's commit.
// A commit that meets that hold waits for it, a single small write and one sync (and, when
// commits came through every copying pass, the copying of the last few pages), so that a
// commit that returned is always in the log.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace ry {

struct StoreConnection;

class Checkpointer {
public:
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

    // Folds the log into the main file and starts it over. With the thread (`thread` set), the
    // copying runs beside the frame's commits, again while they keep appending, and the
    // writers are kept off for the write that starts the log over only; should commits come
    // through every pass, the last few pages are copied with them kept off. Without a thread
    // it runs here, at once.
    static bool FoldLog(StoreConnection& c, Checkpointer* thread);

    // Does not wait, not even for the lock, which this thread could be holding when the
    // system takes the CPU from it; one asked for while another is queued or running is
    // that one.
    void Request();
    // Whether a checkpoint is queued or running.
    bool Busy() const { return asked_.load() != done_.load(); }
    // Returns once a checkpoint that started after the call is over.
    void RequestAndWait();

    // Held by whoever writes to the log, for the whole transaction; waits while the thread
    // starts the log over. The thread tells from it whether a commit came while it copied.
    class LogWriting {
    public:
        explicit LogWriting(Checkpointer& thread) : thread_(thread), lock_(thread.logWriter_) {}
        ~LogWriting() { thread_.writes_.fetch_add(1); }
        LogWriting(const LogWriting&) = delete;
        LogWriting& operator=(const LogWriting&) = delete;

    private:
        Checkpointer& thread_;
        std::unique_lock<std::mutex> lock_;
    };

    // Test hooks, from the next checkpoint on: `afterPass` runs after each pass that copied
    // the log beside the commits, `startingOver` while the thread keeps the writers off, right
    // before it starts the log over.
    void SetHooks(std::function<void()> afterPass, std::function<void()> startingOver);

private:
    // The tail of the log and the write that starts it over.
    static bool FoldTail(StoreConnection& c);
    static bool StartLogOver(StoreConnection& c);
    void Run();

    std::unique_ptr<StoreConnection> connection_;
    std::mutex logWriter_;
    // Writes to the log that ended, counted as each lets go of logWriter_: the same count
    // before a copying pass and once the thread holds the lock means that everything in the
    // log was there when the pass began, i.e. all of it is copied.
    std::atomic<std::uint64_t> writes_ = 0;
    // The test hooks, copied from the next ones under mutex_ when a checkpoint starts.
    struct Hooks {
        std::function<void()> afterPass, startingOver;
    };
    Hooks hooks_, nextHooks_;
    std::mutex mutex_;
    std::condition_variable changed_;
    // asked_ is written only by the thread that uses the store, done_ only by this one.
    std::atomic<std::uint64_t> asked_ = 0;
    std::atomic<std::uint64_t> done_ = 0;
    bool stop_ = false;
    std::thread thread_;  // last: it starts with everything above in place
};

}  // namespace ry

// The store's checkpoints: the log is folded beside the frames and kept in bounds, commits survive
// a kill at any point of them, a commit beside the thread's copying does not wait for it, and
// one that meets the thread starting the log over waits for that write only.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlite3.h>

#include "platform/store/SqlitePreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

using test::KillOnReport;
using test::OpenClean;
using test::OpenWithLimits;

// What a checkpoint has folded into the main file: `key` read from a copy of that file alone,
// without its log. Empty when the copy does not hold the key (or was taken half written).
std::optional<std::int64_t> MainFileInt(const fs::path& path, const char* key) {
    const fs::path copy = fs::path(path).replace_filename("main-file-alone.db");
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(fs::path(copy) += suffix);
    fs::copy_file(path, copy);
    sqlite3* db = nullptr;
    std::optional<std::int64_t> value;
    if (sqlite3_open(copy.c_str(), &db) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

std::uintmax_t LogFileSize(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(path) += "-wal", ec);
    return ec ? 0 : size;
}

// A frame that writes a counter and enough text to touch a few pages of the table.
void WriteAFrame(SqlitePreferenceStore& store, int frame) {
    store.SetInt("KillsCount", frame);
    store.SetString("Note" + std::to_string(frame % 40), std::string(900, 'a' + frame % 26));
}

TEST(SqlitePreferenceStore, FrameCommitsLeaveTheLogToTheCheckpoint) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, WalLimits{1 << 20, 1 << 20});
    // Well past the 1000 pages at which SQLite would fold the log inside a commit by itself.
    for (int frame = 1; frame <= 1500; ++frame) {
        WriteAFrame(*store, frame);
        store->Commit();
    }
    ASSERT_EQ(store->LastError(), "");
    EXPECT_GT(LogFileSize(path), 1000u * 4096u);
    EXPECT_EQ(MainFileInt(path, "KillsCount"), std::nullopt);

    store->SetInt("CurrentLevel", 4);
    store->Checkpoint();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(MainFileInt(path, "KillsCount"), 1500);
    EXPECT_EQ(MainFileInt(path, "CurrentLevel"), 4);
}

// Nothing but commits, for a long session: the store's thread folds the log by itself.
TEST(SqlitePreferenceStore, ALongSessionsLogIsFoldedBesideTheFrames) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, WalLimits{16, 1 << 20});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<std::int64_t> folded;
    for (int frame = 1; !folded && std::chrono::steady_clock::now() < deadline; ++frame) {
        WriteAFrame(*store, frame);
        store->Commit();
        if (frame % 50 == 0) folded = MainFileInt(path, "KillsCount");
    }
    EXPECT_GT(folded.value_or(0), 0);
    EXPECT_EQ(store->LastError(), "");
}

struct CapCase {
    const char* name;
    WalLimits limits;
};

class LogCapTest : public ::testing::TestWithParam<CapCase> {};

// However far the thread falls behind (here, in one case it is never asked), the commit that
// crosses the cap folds the log: the log's file holds at most the cap and one commit.
TEST_P(LogCapTest, TheLogNeverGrowsPastItsCap) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    const WalLimits limits = GetParam().limits;
    constexpr int kFrames = 3000;
    std::uintmax_t largest = 0;
    {
        auto store = OpenWithLimits(path, limits);
        for (int frame = 1; frame <= kFrames; ++frame) {
            WriteAFrame(*store, frame);
            store->Commit();
            largest = std::max(largest, LogFileSize(path));
        }
        EXPECT_EQ(store->LastError(), "");
    }
    constexpr std::uintmax_t kFrameBytes = 4096 + 24, kOneCommitPages = 8;
    EXPECT_GT(largest, 0u);
    EXPECT_LE(largest, 32 + (limits.maxPages + kOneCommitPages) * kFrameBytes);
    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), kFrames);
    EXPECT_EQ(store->GetString("Note" + std::to_string(kFrames % 40)),
              std::string(900, 'a' + kFrames % 26));
}

INSTANTIATE_TEST_SUITE_P(Limits, LogCapTest,
                         ::testing::Values(CapCase{"ThreadAndCap", WalLimits{16, 48}},
                                           CapCase{"CapAlone", WalLimits{1 << 20, 48}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Killed at any moment of a session whose log is folded and started over again and again:
// every commit that went through is there on the next start.
TEST(SqlitePreferenceStore, CommitsSurviveAKillAtAnyPointOfTheCheckpoints) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    int reports[2];
    ASSERT_EQ(pipe(reports), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(reports[0]);
        auto store = OpenWithLimits(path, WalLimits{16, 64});
        for (std::int32_t frame = 1;; ++frame) {
            WriteAFrame(*store, frame);
            store->Commit();
            // Counted as soon as its commit returned, also one that met the thread's hold.
            if (store->PendingCount() == 0 && store->LastError().empty() &&
                write(reports[1], &frame, sizeof frame) != sizeof frame) {
                _exit(3);
            }
        }
    }
    close(reports[1]);
    std::int32_t committed = 0;
    while (committed < 4000) {
        ASSERT_EQ(read(reports[0], &committed, sizeof committed), ssize_t{sizeof committed});
    }
    kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    close(reports[0]);
    ASSERT_TRUE(WIFSIGNALED(wstatus));

    auto store = OpenClean(path);
    const std::int32_t restored = store->GetInt("KillsCount");
    EXPECT_GE(restored, committed);
    EXPECT_EQ(store->GetString("Note" + std::to_string(restored % 40)),
              std::string(900, 'a' + restored % 26));
}

// What the file holds for `key` as another connection sees it (the log included), as text.
std::optional<std::string> FileValue(const fs::path& path, const char* key) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

template <typename Condition>
bool Eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Where a test holds the store's checkpoint thread: after a pass that copied the log beside
// the commits, or with the commits kept off, right before it starts the log over.
enum class Moment { AfterACopyingPass, StartingOver };

// Keeps the store's checkpoint thread at `moment` until Release, or until `holdAtMost` is over
// (then it goes on by itself, TimedOut). A commit that comes meanwhile meets the thread there.
class HeldLog {
public:
    HeldLog(SqlitePreferenceStore& store, Moment moment,
            std::chrono::milliseconds holdAtMost = std::chrono::seconds(10))
        : state_(std::make_shared<State>()) {
        auto hook = [state = state_, holdAtMost] {
            std::unique_lock<std::mutex> lock(state->mutex);
            if (state->entered) return;
            state->entered = true;
            state->changed.notify_all();
            state->timedOut =
                !state->changed.wait_for(lock, holdAtMost, [&] { return state->released; });
            state->left = true;
        };
        Set(store, moment, hook);
        store.RequestCheckpoint();
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state_->entered; });
        lock.unlock();
        Set(store, moment, nullptr);
    }
    ~HeldLog() { Release(); }

    bool Entered() const { return Read(&State::entered); }
    void Release() {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->released = true;
        state_->changed.notify_all();
    }
    // Only once the thread left its hold (Left).
    bool TimedOut() const { return Read(&State::timedOut); }
    bool Left() const { return Read(&State::left); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false, timedOut = false, left = false;
    };
    static void Set(SqlitePreferenceStore& store, Moment moment, std::function<void()> hook) {
        if (moment == Moment::StartingOver) {
            store.SetLockedWindowHook(std::move(hook));
        } else {
            store.SetCopyingPassHook(std::move(hook));
        }
    }
    bool Read(bool State::*flag) const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return (*state_).*flag;
    }
    std::shared_ptr<State> state_;
};

constexpr WalLimits kNoAutomaticCheckpoints{1 << 20, 1 << 20};

// A frame commits while the thread copies the log: it does not wait for the checkpoint, its
// writes are in the file when it returns, and the thread, seeing that a commit came, copies
// them too before it starts the log over.
TEST(SqlitePreferenceStore, CommitsBesideTheThreadsCopyingNeitherWaitNorGetLeftOut) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
    store->SetInt("KillsCount", 1);
    store->Commit();
    {
        HeldLog held(*store, Moment::AfterACopyingPass);
        ASSERT_TRUE(held.Entered());
        store->SetInt("KillsCount", 2);
        store->SetString("PanelName", "Menu");
        store->Commit();
        EXPECT_EQ(store->PendingCount(), 0u);
        EXPECT_EQ(store->LastError(), "");
        EXPECT_EQ(FileValue(path, "KillsCount"), "2");
        EXPECT_FALSE(held.Left()) << "the commit waited for the thread's pass";
        held.Release();
        EXPECT_TRUE(Eventually([&] { return held.Left(); }));
        EXPECT_FALSE(held.TimedOut());
    }
    EXPECT_TRUE(Eventually([&] { return MainFileInt(path, "KillsCount") == 2; }))
        << "the checkpoint left out the commit that came beside its pass";
    store.reset();
    store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 2);
    EXPECT_EQ(store->GetString("PanelName"), "Menu");
}

// A frame commits while the thread starts the log over: it waits for that write, and is in the
// file as it returns; so is the next frame.
TEST(SqlitePreferenceStore, CommitsMetByTheLogStartingOverWaitForItAndAreInTheFile) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
    store->SetInt("KillsCount", 1);
    store->Commit();
    {
        HeldLog held(*store, Moment::StartingOver);
        ASSERT_TRUE(held.Entered());
        std::atomic<bool> committed = false;
        std::thread frame([&] {
            store->SetInt("KillsCount", 2);
            store->SetString("PanelName", "Menu");
            store->Commit();
            committed = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(committed) << "a commit got past the thread starting the log over";
        held.Release();
        frame.join();
        EXPECT_EQ(store->PendingCount(), 0u);
        EXPECT_EQ(store->LastError(), "");
        EXPECT_EQ(FileValue(path, "KillsCount"), "2");
        store->SetInt("KillsCount", 3);
        store->Commit();
        EXPECT_EQ(FileValue(path, "KillsCount"), "3");
        EXPECT_TRUE(Eventually([&] { return held.Left(); }));
        EXPECT_FALSE(held.TimedOut());
    }
    EXPECT_EQ(FileValue(path, "PanelName"), "Menu");
    store.reset();
    store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 3);
    EXPECT_EQ(store->GetString("PanelName"), "Menu");
}

// The game is killed right after a frame whose commit met the thread starting the log over,
// while the thread may still be there: the frame's writes are on the next start. The thread
// holds that moment for a quarter of a second, far longer than the kill takes to come.
TEST(SqlitePreferenceStore, AKillRightAfterAFrameThatMetTheThreadsHoldKeepsTheFrame) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
        store->SetInt("KillsCount", 41);
        store->Commit();
        HeldLog held(*store, Moment::StartingOver, std::chrono::milliseconds(250));
        store->SetInt("KillsCount", 42);
        store->SetString("LastClaim", "1767225600");
        store->Commit();
        const char status =
            held.Entered() && store->PendingCount() == 0 && store->LastError().empty() ? 'k' : 'h';
        if (write(ready[1], &status, 1) != 1) _exit(3);
        for (;;) pause();
    }
    ASSERT_NO_FATAL_FAILURE(KillOnReport(pid, ready));

    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 42);
    EXPECT_EQ(store->GetString("LastClaim"), "1767225600");
}

// Another process holds the file while the thread checkpoints: the thread's start-over and
// the frame's commits fail, the frame's writes stay pending and say why, and the first commit
// after the other process lets go writes them, the later value over the earlier.
TEST(SqlitePreferenceStore, CommitsFailingBesideACheckpointKeepTheirWritesForTheNext) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
    store->SetInt("KillsCount", 1);
    store->Commit();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    {
        HeldLog held(*store, Moment::StartingOver);
        ASSERT_TRUE(held.Entered());
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    store->SetInt("KillsCount", 2);
    store->SetInt("CurrentLevel", 4);
    store->Commit();
    EXPECT_EQ(store->PendingCount(), 2u) << "the failed commit dropped its writes";
    EXPECT_NE(store->LastError(), "");
    EXPECT_EQ(FileValue(path, "CurrentLevel"), std::nullopt);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->SetInt("KillsCount", 3);
    store->Commit();
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(FileValue(path, "KillsCount"), "3") << "the later value wins";
    EXPECT_EQ(FileValue(path, "CurrentLevel"), "4");
    store.reset();
    EXPECT_EQ(OpenClean(path)->GetInt("KillsCount"), 3);
}

}  // namespace
}  // namespace ry

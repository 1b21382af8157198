// What only the on-disk store has to get right: durability at each step, crashes, damaged
// files and failing disks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlite3.h>

#include "platform/store/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

std::unique_ptr<SqlitePreferenceStore> OpenClean(const fs::path& path) {
    auto opening = SqlitePreferenceStore::Open(path);
    EXPECT_TRUE(opening.movedAside.empty()) << opening.Notice();
    EXPECT_EQ(opening.Notice(), "");
    return std::move(opening.store);
}

// Waits for the forked child's one report byte on `ready` ('k': all went as it should), then
// kills it where it stands.
void KillOnReport(pid_t pid, int ready[2]) {
    close(ready[1]);
    char status = 0;
    ASSERT_EQ(read(ready[0], &status, 1), 1);
    close(ready[0]);
    kill(pid, SIGKILL);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    ASSERT_TRUE(WIFSIGNALED(wstatus));
    ASSERT_EQ(status, 'k');
}

// Runs `body` in a forked child; its exit status says how far it got. The child never
// returns into the test framework.
int RunInChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

enum class Ending { Commit, Save, DestructorOnly };

void PrintTo(Ending ending, std::ostream* os) {
    *os << (ending == Ending::Commit ? "Commit"
            : ending == Ending::Save ? "Save"
                                     : "DestructorOnly");
}

std::string EndingName(const ::testing::TestParamInfo<Ending>& info) {
    return ::testing::PrintToString(info.param);
}

class StoreDurabilityTest : public ::testing::TestWithParam<Ending> {
protected:
    test::TempDir dir;
    fs::path path = dir / "prefs.db";
};

using KilledProcessTest = StoreDurabilityTest;

TEST_P(StoreDurabilityTest, WritesSurviveAReopen) {
    {
        auto store = OpenClean(path);
        store->SetInt("PlayerCurrentCoins", 2500);
        store->SetFloat("MusicVolume", 0.3f);
        store->SetString("SaveName", "Al");
        if (GetParam() == Ending::Commit) store->Commit();
        if (GetParam() == Ending::Save) store->Save();
        EXPECT_EQ(store->LastError(), "");
        EXPECT_EQ(store->PendingCount(), GetParam() == Ending::DestructorOnly ? 3u : 0u);
    }
    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("PlayerCurrentCoins"), 2500);
    EXPECT_EQ(store->GetFloat("MusicVolume", 1.0f), 0.3f);
    EXPECT_EQ(store->GetString("SaveName"), "Al");
    EXPECT_EQ(store->PendingCount(), 0u);
}

// A process killed outright (an OS kill, a crash) keeps everything up to its last end of
// frame; a later write that no commit covered may be lost, never torn.
TEST_P(KilledProcessTest, CommittedWritesSurviveKillNine) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const Ending ending = GetParam();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        auto store = SqlitePreferenceStore::Open(path).store;
        store->SetInt("KillsCount", 41);
        store->Commit();
        store->SetInt("KillsCount", 42);
        store->SetString("LastClaim", "1767225600");
        ending == Ending::Save ? store->Save() : store->Commit();
        const char status = store->LastError().empty() ? 'k' : 'e';
        store->SetInt("KillsCount", 43);
        store->SetInt("CurrentLevel", 4);
        if (write(ready[1], &status, 1) != 1) _exit(3);
        for (;;) pause();
    }
    ASSERT_NO_FATAL_FAILURE(KillOnReport(pid, ready));
    ASSERT_TRUE(fs::exists(fs::path(path) += "-wal")) << "the kill must leave the log behind";

    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 42);
    EXPECT_EQ(store->GetString("LastClaim"), "1767225600");
    EXPECT_FALSE(store->HasKey("CurrentLevel"));
}

INSTANTIATE_TEST_SUITE_P(Endings, StoreDurabilityTest,
                         ::testing::Values(Ending::Commit, Ending::Save, Ending::DestructorOnly),
                         EndingName);
// A killed process runs no destructor.
INSTANTIATE_TEST_SUITE_P(Endings, KilledProcessTest,
                         ::testing::Values(Ending::Commit, Ending::Save), EndingName);

std::unique_ptr<SqlitePreferenceStore> OpenWithLimits(const fs::path& path, WalLimits limits) {
    return SqlitePreferenceStore::Open(path, SqlitePreferenceStore::kLockWait, limits).store;
}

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
            // A commit handed to the thread while it holds the log is in the log once the
            // thread has written it (nothing handed off any more), not when the commit returns.
            if (store->PendingCount() == 0 && store->HandedOffCount() == 0 &&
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

// Keeps the store's checkpoint thread inside its hold on the log until Release: every commit
// made meanwhile meets the thread holding it. The thread gives up after 10 s, so that a
// commit that waited for it shows as TimedOut instead of hanging the test.
class HeldLog {
public:
    explicit HeldLog(SqlitePreferenceStore& store) : state_(std::make_shared<State>()) {
        store.SetLockedWindowHook([state = state_] {
            std::unique_lock<std::mutex> lock(state->mutex);
            state->entered = true;
            state->changed.notify_all();
            state->timedOut = !state->changed.wait_for(lock, std::chrono::seconds(10),
                                                       [&] { return state->released; });
            state->left = true;
        });
        store.RequestCheckpoint();
        std::unique_lock<std::mutex> lock(state_->mutex);
        state_->changed.wait_for(lock, std::chrono::seconds(10), [&] { return state_->entered; });
        lock.unlock();
        store.SetLockedWindowHook(nullptr);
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
    bool Read(bool State::*flag) const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return (*state_).*flag;
    }
    std::shared_ptr<State> state_;
};

constexpr WalLimits kNoAutomaticCheckpoints{1 << 20, 1 << 20};

// Two frames commit while the thread holds the log: neither waits, both are written by the
// thread before it lets go, in order.
TEST(SqlitePreferenceStore, CommitsMetByTheThreadsHoldOnTheLogAreHandedToIt) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
    store->SetInt("KillsCount", 1);
    store->Commit();
    {
        HeldLog held(*store);
        ASSERT_TRUE(held.Entered());
        store->SetInt("KillsCount", 2);
        store->SetString("PanelName", "Menu");
        store->Commit();
        EXPECT_EQ(store->PendingCount(), 0u);
        store->SetInt("KillsCount", 3);
        store->Commit();
        EXPECT_EQ(store->PendingCount(), 0u);
        EXPECT_EQ(store->LastError(), "");
        EXPECT_EQ(store->HandedOffCount(), 2u) << "a key's later value replaces its earlier";
        EXPECT_EQ(FileValue(path, "KillsCount"), "1") << "the thread still holds the writes";
        EXPECT_EQ(store->GetInt("KillsCount"), 3);

        held.Release();
        EXPECT_TRUE(Eventually([&] { return FileValue(path, "KillsCount") == "3"; }));
        EXPECT_TRUE(Eventually([&] { return held.Left(); }));
        EXPECT_FALSE(held.TimedOut()) << "a commit waited for the thread";
    }
    EXPECT_EQ(store->HandedOffCount(), 0u);
    EXPECT_EQ(FileValue(path, "PanelName"), "Menu");
    store.reset();
    store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 3);
    EXPECT_EQ(store->GetString("PanelName"), "Menu");
}

// The frame that handed its writes over is the last one (the game is killed while it waits
// for input): the thread writes them by itself, and the kill keeps them.
TEST(SqlitePreferenceStore, HandedOverWritesSurviveAKillWithNoFrameAfterThem) {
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
        char status = 'k';
        {
            HeldLog held(*store);
            store->SetInt("KillsCount", 42);
            store->SetString("LastClaim", "1767225600");
            store->Commit();
            if (!held.Entered() || store->PendingCount() != 0 || store->HandedOffCount() != 2)
                status = 'h';
        }
        // No call into the store from here on: only the thread can write them.
        if (!Eventually([&] { return store->HandedOffCount() == 0; })) status = 'w';
        if (write(ready[1], &status, 1) != 1) _exit(3);
        for (;;) pause();
    }
    ASSERT_NO_FATAL_FAILURE(KillOnReport(pid, ready));

    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("KillsCount"), 42);
    EXPECT_EQ(store->GetString("LastClaim"), "1767225600");
}

// The thread's write of what it was handed fails (here another process holds the file): the
// values stay handed over, and the next commit that gets the log writes them before its own.
TEST(SqlitePreferenceStore, HandedOverWritesTheThreadFailsToWriteGoWithTheNextCommit) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    auto store = OpenWithLimits(path, kNoAutomaticCheckpoints);
    store->SetInt("KillsCount", 1);
    store->Commit();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    {
        HeldLog held(*store);
        ASSERT_TRUE(held.Entered());
        store->SetInt("KillsCount", 2);
        store->SetInt("CurrentLevel", 4);
        store->Commit();
        ASSERT_EQ(store->HandedOffCount(), 2u);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Commits with nothing of their own: handed over while the thread still holds the log,
    // then, the thread's write failed, the first to get the log fails on the other process too.
    EXPECT_TRUE(Eventually([&] {
        store->Commit();
        return !store->LastError().empty() || store->HandedOffCount() == 0;
    }));
    EXPECT_EQ(store->HandedOffCount(), 2u) << "the thread's failed write dropped them";
    EXPECT_NE(store->LastError(), "");
    EXPECT_EQ(FileValue(path, "CurrentLevel"), std::nullopt);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store->SetInt("KillsCount", 3);
    store->Commit();
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(store->HandedOffCount(), 0u);
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_EQ(FileValue(path, "KillsCount"), "3") << "the later value wins";
    EXPECT_EQ(FileValue(path, "CurrentLevel"), "4");
    store.reset();
    EXPECT_EQ(OpenClean(path)->GetInt("KillsCount"), 3);
}

TEST(SqlitePreferenceStore, RewritingTheStoredValueLeavesNothingPending) {
    test::TempDir dir;
    {
        auto store = OpenClean(dir / "prefs.db");
        store->SetFloat("AudioVolume", 0.5f);
        store->SetInt("Car0", 1001);
        store->Commit();
    }
    auto store = OpenClean(dir / "prefs.db");
    store->SetFloat("AudioVolume", 0.5f);
    store->SetInt("Car0", 1001);
    EXPECT_EQ(store->PendingCount(), 0u);
    store->SetInt("Car0", 0);
    store->SetInt("Car0", 1001);
    EXPECT_EQ(store->PendingCount(), 1u) << "the file still holds 1001, but a changed key stays "
                                            "pending until committed";
}

TEST(SqlitePreferenceStore, CreatesMissingDirectories) {
    test::TempDir dir;
    const fs::path path = dir / "a" / "b" / "prefs.db";
    {
        auto store = OpenClean(path);
        store->SetInt("RewardDay", 3);
    }
    EXPECT_EQ(OpenClean(path)->GetInt("RewardDay"), 3);
}

// A regular file where the directory should be stops writes even for root, which chmod
// would not.
TEST(SqlitePreferenceStore, UnusableDirectoryIsAnErrorNamingThePath) {
    test::TempDir dir;
    test::WriteBytes(dir / "not-a-dir", "x");
    for (const fs::path& path :
         {dir / "not-a-dir" / "prefs.db", dir / "not-a-dir" / "sub" / "prefs.db"}) {
        SCOPED_TRACE(path.string());
        try {
            SqlitePreferenceStore::Open(path);
            ADD_FAILURE() << "opened a store under a regular file";
        } catch (const StoreError& error) {
            EXPECT_NE(std::string(error.what()).find((dir / "not-a-dir").string()),
                      std::string::npos)
                << error.what();
        }
    }
    EXPECT_EQ(test::ReadBytes(dir / "not-a-dir"), "x");
}

// Builds a store file of several pages so that cutting it damages real data.
std::string WellFormedStoreBytes(const fs::path& scratch) {
    {
        auto store = OpenClean(scratch);
        for (int i = 0; i < 300; ++i) {
            store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
        }
        store->Save();
    }
    return test::ReadBytes(scratch);
}

struct DamageCase {
    const char* name;
    // Puts the damaged store at the path; returns the main file's bytes, if it is a file.
    std::function<std::optional<std::string>(const test::TempDir&, const fs::path&)> damage;
};

const DamageCase kDamageCases[] = {
    {"Garbage",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         std::string bytes;
         for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919) % 251);
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"TruncatedDatabase",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         bytes.resize(bytes.size() / 2);
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"SchemaFromANewerBuild",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         bytes[63] = 99;  // low byte of the header's user version
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"DatabaseOfSomethingElse",
     [](const test::TempDir& dir, const fs::path& path) -> std::optional<std::string> {
         std::string bytes = WellFormedStoreBytes(dir / "scratch.db");
         bytes[63] = 0;  // without our user version, the tables are not ours to touch
         test::WriteBytes(path, bytes);
         return bytes;
     }},
    {"TablesMissing",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         sqlite3* db = nullptr;
         sqlite3_open(path.c_str(), &db);
         sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
         sqlite3_close(db);
         return test::ReadBytes(path);
     }},
    {"DirectoryInTheWay",
     [](const test::TempDir&, const fs::path& path) -> std::optional<std::string> {
         fs::create_directory(path);
         test::WriteBytes(path / "inside", "keep me");
         return std::nullopt;
     }},
};

void PrintTo(const DamageCase& damage, std::ostream* os) {
    *os << damage.name;
}

class DamagedStoreTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedStoreTest, IsMovedAsideWithItsSidecarsAndAFreshStoreWorks) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    const auto original = GetParam().damage(dir, path);
    test::WriteBytes(fs::path(path) += "-wal", "stale log");
    test::WriteBytes(fs::path(path) += "-shm", "stale index");

    {
        auto opening = SqlitePreferenceStore::Open(path);
        ASSERT_EQ(opening.movedAside.size(), 3u) << opening.Notice();
        const fs::path& moved = opening.movedAside[0];
        EXPECT_EQ(moved.parent_path(), dir.path());
        EXPECT_EQ(moved.filename().string().rfind("prefs.db.corrupt-", 0), 0u) << moved;
        EXPECT_EQ(opening.movedAside[1], fs::path(moved) += "-wal");
        EXPECT_EQ(opening.movedAside[2], fs::path(moved) += "-shm");
        for (const fs::path& file : opening.movedAside) EXPECT_TRUE(fs::exists(file)) << file;
        if (original) {
            EXPECT_EQ(test::ReadBytes(moved), *original);
        } else {
            EXPECT_EQ(test::ReadBytes(moved / "inside"), "keep me");
        }
        EXPECT_NE(opening.Notice().find(moved.string()), std::string::npos) << opening.Notice();
        EXPECT_NE(opening.whyMoved, "");

        auto& store = *opening.store;
        EXPECT_TRUE(store.Entries().empty());
        store.SetInt("LevelUnlocked", 6);
        store.Save();
        EXPECT_EQ(store.LastError(), "");
    }
    EXPECT_EQ(OpenClean(path)->GetInt("LevelUnlocked"), 6);
}

TEST(SqlitePreferenceStore, EachDamagedFileGetsItsOwnName) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    std::vector<fs::path> moved;
    for (const char* bytes :
         {"first garbage that is no database", "second garbage, no db either"}) {
        test::WriteBytes(path, std::string(bytes) + std::string(600, '!'));
        auto opening = SqlitePreferenceStore::Open(path);
        ASSERT_EQ(opening.movedAside.size(), 1u);
        moved.push_back(opening.movedAside[0]);
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_EQ(test::ReadBytes(moved[0]).rfind("first", 0), 0u);
    EXPECT_EQ(test::ReadBytes(moved[1]).rfind("second", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<fs::path> MovedAside(const fs::path& dir) {
    std::vector<fs::path> moved;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            moved.push_back(entry.path());
    return moved;
}

// Processes that create one store at the same moment: the one that comes second waits for the
// first one's tables instead of taking its half-made file for a damaged one.
TEST(SqlitePreferenceStore, StoresCreatedAtOnceByManyProcessesAreOneStore) {
    test::TempDir dir;
    constexpr int kProcesses = 6;
    for (int round = 0; round < 8; ++round) {
        const fs::path path = dir / ("round" + std::to_string(round)) / "prefs.db";
        int go[2];
        ASSERT_EQ(pipe(go), 0);
        std::vector<pid_t> children;
        for (int p = 0; p < kProcesses; ++p) {
            pid_t pid = fork();
            if (pid == 0) {
                close(go[1]);
                char byte;
                if (read(go[0], &byte, 1) != 0) _exit(3);  // released when the pipe closes
                try {
                    auto opening = SqlitePreferenceStore::Open(path);
                    if (!opening.movedAside.empty()) _exit(1);
                    opening.store->SetInt("Process" + std::to_string(p), p);
                    // A commit never waits for another writer; it is retried instead.
                    for (int attempt = 0; attempt < 5000; ++attempt) {
                        opening.store->Save();
                        if (opening.store->LastError().empty()) _exit(0);
                        usleep(1000);
                    }
                    _exit(2);
                } catch (const std::exception& e) {
                    fprintf(stderr, "process %d: %s\n", p, e.what());
                    _exit(4);
                }
            }
            children.push_back(pid);
        }
        close(go[0]);
        close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": status " << status;
        }
        EXPECT_TRUE(MovedAside(path.parent_path()).empty()) << "round " << round;
        auto store = OpenClean(path);
        for (int p = 0; p < kProcesses; ++p)
            EXPECT_EQ(store->GetInt("Process" + std::to_string(p), -1), p) << "round " << round;
    }
}

// Held by another process past the wait: an error naming the store, and the file untouched.
TEST(SqlitePreferenceStore, AStoreLockedTooLongIsAnErrorAndStaysWhereItIs) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    OpenClean(path)->SetInt("PlayerCurrentCoins", 750);

    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    try {
        SqlitePreferenceStore::Open(path, std::chrono::milliseconds(50));
        ADD_FAILURE() << "opened a store another process holds";
    } catch (const StoreError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(path.string()), std::string::npos) << message;
        EXPECT_NE(message.find("locked"), std::string::npos) << message;
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 750);
}

// A file the process cannot open (here: no descriptor left) is no damaged file.
TEST(SqlitePreferenceStore, AStoreThatCannotBeOpenedIsAnErrorAndStaysWhereItIs) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    OpenClean(path)->SetInt("PlayerCurrentCoins", 750);
    enum Step : int { Refused = 0, Opened, OtherError };
    const int result = RunInChild([&]() -> int {
        const int lowest = open("/dev/null", O_RDONLY);
        if (lowest < 0) return OtherError;
        close(lowest);
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit generous = limit;
        limit.rlim_cur = static_cast<rlim_t>(lowest);
        setrlimit(RLIMIT_NOFILE, &limit);
        try {
            SqlitePreferenceStore::Open(path);
            return Opened;
        } catch (const StoreError& error) {
            // The sanitizers' checks need descriptors of their own.
            setrlimit(RLIMIT_NOFILE, &generous);
            return std::string(error.what()).find(path.string()) != std::string::npos ? Refused
                                                                                      : OtherError;
        }
    });
    EXPECT_EQ(result, Refused);
    EXPECT_TRUE(MovedAside(dir.path()).empty());
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 750);
}

// A full disk: the file-size limit makes every write that grows a file fail, as a full disk
// does. Runs in a child so that the limit stays there.
TEST(SqlitePreferenceStore, FailedCommitKeepsWritesPendingAndRetries) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    const std::string big(300000, 'q');
    enum Step : int {
        Ok = 0,
        OpenFailed,
        CommitDidNotFail,
        LostPending,
        SaveDidNotFail,
        LostValue,
        RetryFailed
    };
    const int result = RunInChild([&]() -> int {
        signal(SIGXFSZ, SIG_IGN);
        auto store = SqlitePreferenceStore::Open(path).store;
        store->SetInt("PlayerCurrentCoins", 100);
        store->Save();
        if (!store->LastError().empty()) return OpenFailed;

        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit generous = limit;
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);

        store->SetString("SaveName", big);
        store->SetInt("PlayerCurrentCoins", 600);
        store->Commit();
        if (store->LastError().empty()) return CommitDidNotFail;
        if (store->PendingCount() != 2) return LostPending;
        store->Save();
        if (store->LastError().empty()) return SaveDidNotFail;
        if (store->GetString("SaveName") != big || store->GetInt("PlayerCurrentCoins") != 600) {
            return LostValue;
        }

        setrlimit(RLIMIT_FSIZE, &generous);
        store->Commit();
        if (!store->LastError().empty() || store->PendingCount() != 0) return RetryFailed;
        return Ok;
    });
    ASSERT_EQ(result, Ok);
    auto store = OpenClean(path);
    EXPECT_EQ(store->GetInt("PlayerCurrentCoins"), 600);
    EXPECT_EQ(store->GetString("SaveName"), big);
}

}  // namespace
}  // namespace ry

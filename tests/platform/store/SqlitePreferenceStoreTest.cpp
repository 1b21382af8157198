// What only the on-disk store has to get right: durability at each step, crashes and failing
// disks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/store/SqlitePreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
#include "support/FullDiskVfs.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

using test::KillOnReport;
using test::OpenClean;
using test::RunInChild;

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

// A disk that fills up while the game plays, through SQLite's fault injection: the commits
// fail, keep one pending value per key (the latest), say why, and all of it goes in with the
// first commit that finds room.
TEST(SqlitePreferenceStore, OnAFullDiskWritesWaitMergedByKeyUntilThereIsRoom) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    test::FullDiskVfs disk;
    auto store = OpenClean(path);
    store->SetInt("PlayerCurrentCoins", 5000);
    store->Commit();
    ASSERT_EQ(store->LastError(), "");

    disk.SetRoom(test::DiskRoom::None);
    store->SetInt("PlayerCurrentCoins", 6000);
    store->SetInt("KillsCount", 3);
    for (int frame = 0; frame < 5; ++frame) store->Commit();
    EXPECT_TRUE(store->StorageFull());
    EXPECT_NE(store->LastError(), "");
    EXPECT_GT(disk.Refused(), 0);
    store->SetInt("PlayerCurrentCoins", 6100);
    store->Commit();
    EXPECT_EQ(store->PendingCount(), 2u) << "a key written again is still one pending write";
    EXPECT_EQ(store->GetInt("PlayerCurrentCoins"), 6100);

    disk.SetRoom(test::DiskRoom::Plenty);
    store->Commit();
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_FALSE(store->StorageFull());
    EXPECT_EQ(store->LastError(), "");
    store.reset();
    store = OpenClean(path);
    EXPECT_EQ(store->GetInt("PlayerCurrentCoins"), 6100);
    EXPECT_EQ(store->GetInt("KillsCount"), 3);
}

// The disk stays full, but the log's file still has the room of what it held before: folding
// the log (into pages the main file has already) starts it over there, and the writes go in, at
// a later frame's end or on going to the background.
enum class Retry { LaterFrames, Background };

class FullDiskRetryTest : public ::testing::TestWithParam<Retry> {};

TEST_P(FullDiskRetryTest, TheLogStartsOverInTheRoomItsFileHas) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    test::FullDiskVfs disk;
    auto store = OpenClean(path);
    for (int frame = 1; frame <= 20; ++frame) {
        store->SetString("Note" + std::to_string(frame), std::string(900, 'n'));
        store->Commit();
    }
    store->Checkpoint();
    // More of the log than ever before: its file ends where this ends.
    for (int frame = 1; frame <= 40; ++frame) {
        store->SetString("Note" + std::to_string(frame % 20 + 1),
                         std::string(900, 'a' + frame % 26));
        store->Commit();
    }
    ASSERT_EQ(store->LastError(), "");

    disk.SetRoom(test::DiskRoom::NoneToGrow);
    store->SetInt("PlayerCurrentCoins", 6000);
    store->Commit();
    ASSERT_TRUE(store->StorageFull()) << "the log's file had room without starting over";
    if (GetParam() == Retry::Background) {
        store->Checkpoint();
    } else {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (store->PendingCount() > 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            store->Commit();
        }
    }
    EXPECT_EQ(store->PendingCount(), 0u);
    EXPECT_FALSE(store->StorageFull());
    store.reset();
    disk.SetRoom(test::DiskRoom::Plenty);
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 6000);
}

INSTANTIATE_TEST_SUITE_P(Retries, FullDiskRetryTest,
                         ::testing::Values(Retry::LaterFrames, Retry::Background),
                         [](const auto& info) {
                             return std::string(info.param == Retry::Background ? "Background"
                                                                                : "LaterFrames");
                         });

// A value far larger than the game's own, written on a full disk, does not keep the small ones
// out: they go in, and it alone stays pending.
TEST(SqlitePreferenceStore, ALargeValueOnAFullDiskDoesNotKeepTheOthersOut) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    test::FullDiskVfs disk;
    auto store = OpenClean(path);
    store->SetInt("PlayerCurrentCoins", 5000);
    store->Checkpoint();

    disk.SetRoom(test::DiskRoom::NoneToGrow);
    store->SetString("SaveName", std::string(300000, 'q'));
    store->SetInt("PlayerCurrentCoins", 6000);
    store->SetInt("LevelUnlocked", 1);
    store->Checkpoint();
    EXPECT_EQ(store->PendingCount(), 1u);
    EXPECT_TRUE(store->StorageFull());

    disk.SetRoom(test::DiskRoom::None);
    store.reset();
    disk.SetRoom(test::DiskRoom::Plenty);
    store = OpenClean(path);
    EXPECT_EQ(store->GetInt("PlayerCurrentCoins"), 6000);
    EXPECT_EQ(store->GetInt("LevelUnlocked"), 1);
    EXPECT_FALSE(store->HasKey("SaveName"));
}

// A new store's tables are in its main file from the start: a disk that fills up right after it
// opened still takes the game's commits in the room the log's file has, with no checkpoint
// needing more room first.
TEST(SqlitePreferenceStore, ADiskThatFillsRightAfterANewStoreOpensStillTakesItsCommits) {
    test::TempDir dir;
    const fs::path path = dir / "prefs.db";
    test::FullDiskVfs disk;
    auto store = OpenClean(path);
    disk.SetRoom(test::DiskRoom::NoneToGrow);
    store->SetInt("PlayerCurrentCoins", 6000);
    store->SetInt("CurrentLevel", 2);
    store->Commit();
    EXPECT_EQ(store->LastError(), "");
    EXPECT_EQ(store->PendingCount(), 0u);
    store.reset();
    disk.SetRoom(test::DiskRoom::Plenty);
    EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 6000);
}

// A full disk at start is said as such, not as an I/O error that reads like a damaged file, and
// nothing is moved aside: whether the store is new, or there and in need of its log's index.
TEST(SqlitePreferenceStore, AFullDiskAtOpenSaysDiskFullAndMovesNothing) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an existing store" : "a new store");
        test::TempDir dir;
        const fs::path path = dir / "prefs.db";
        if (existing) {
            auto store = OpenClean(path);
            store->SetInt("PlayerCurrentCoins", 5000);
        }
        test::FullDiskVfs disk(test::DiskRoom::NoneToGrow);
        try {
            SqlitePreferenceStore::Open(path);
            ADD_FAILURE() << "opened on a full disk";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("disk full"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("I/O error"), std::string::npos) << e.what();
        }
        EXPECT_GT(disk.Refused(), 0);
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
        disk.SetRoom(test::DiskRoom::Plenty);
        if (existing) {
            EXPECT_EQ(OpenClean(path)->GetInt("PlayerCurrentCoins"), 5000);
        }
    }
}

}  // namespace
}  // namespace ry

// What only the on-disk store has to get right: durability at each step, crashes and failing
// disks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/store/SqlitePreferenceStore.h"
#include "platform/store/StoreTestSupport.h"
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

}  // namespace
}  // namespace ry

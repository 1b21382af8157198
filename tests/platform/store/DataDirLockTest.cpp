// One game per data directory: the lock is exclusive, dies with its process and leaves the
// directory usable.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/store/DataDirLock.h"
#include "platform/store/SqlitePreferenceStore.h"
#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

// A lock that Acquire does grant is a temporary, dropped at the end of that statement, so probing
// never leaves the directory locked. Exceptions other than DataDirBusy pass through to the test.
std::string BusyMessage(const fs::path& dir) {
    try {
        DataDirLock::Acquire(dir);
    } catch (const DataDirBusy& busy) {
        return busy.what();
    }
    return "not refused";
}

TEST(DataDirLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
    test::TempDir dir;
    // Neither directory exists yet; Acquire has to create both.
    const fs::path data = dir / "data" / "nested";
    {
        DataDirLock first = DataDirLock::Acquire(data);
        EXPECT_TRUE(first.held());
        EXPECT_TRUE(fs::exists(data / DataDirLock::kLockFile));
        // flock belongs to the open file, so a second open in the same process is refused too.
        EXPECT_EQ(BusyMessage(data),
                  "another Ramyard is running with the data directory " + data.string());
        // The move hands the lock over without releasing it, so the directory must still be
        // refused below.
        DataDirLock moved = std::move(first);
        EXPECT_FALSE(first.held());
        EXPECT_EQ(BusyMessage(data).rfind("another Ramyard", 0), 0u);
    }
    EXPECT_TRUE(DataDirLock::Acquire(data).held());
}

TEST(DataDirLock, ALockOfAKilledProcessIsGone) {
    test::TempDir dir;
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        DataDirLock lock = DataDirLock::Acquire(dir.path());
        (void)!write(ready[1], "x", 1);
        // Keeps the lock held until SIGKILL, which lets no destructor run: the lock can only go
        // with the process.
        pause();
        _exit(0);
    }
    char byte = 0;
    // Blocks until the child reports that it has the lock; probing earlier could find the
    // directory still free.
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(BusyMessage(dir.path()).rfind("another Ramyard", 0), 0u);
    kill(child, SIGKILL);
    // kill only sends the signal. Waiting for the child's end makes sure its descriptors are
    // closed before the lock is taken again.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(DataDirLock::Acquire(dir.path()).held());
}

TEST(DataDirLock, AnUnusableDirectoryIsAStoreErrorNamingIt) {
    test::TempDir dir;
    test::WriteBytes(dir / "file", "x");
    try {
        // A regular file as a path component makes it impossible to create or open anything below
        // it.
        DataDirLock::Acquire(dir / "file" / "sub");
        ADD_FAILURE() << "locked a directory under a regular file";
    } catch (const StoreError& error) {
        EXPECT_NE(std::string(error.what()).find((dir / "file").string()), std::string::npos)
            << error.what();
    }
    EXPECT_EQ(test::ReadBytes(dir / "file"), "x");
}

}  // namespace
}  // namespace ry

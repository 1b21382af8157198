#pragma once
// What the on-disk store's tests share: opening a store that must open clean, and running a
// step in a forked child that the test can kill or read the outcome of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/store/SqlitePreferenceStore.h"

namespace ry::test {

inline std::unique_ptr<SqlitePreferenceStore> OpenClean(const std::filesystem::path& path) {
    auto opening = SqlitePreferenceStore::Open(path);
    EXPECT_TRUE(opening.movedAside.empty()) << opening.Notice();
    EXPECT_EQ(opening.Notice(), "");
    return std::move(opening.store);
}

inline std::unique_ptr<SqlitePreferenceStore> OpenWithLimits(const std::filesystem::path& path,
                                                             WalLimits limits) {
    return SqlitePreferenceStore::Open(path, SqlitePreferenceStore::kLockWait, limits).store;
}

// Waits for the forked child's one report byte on `ready` ('k': all went as it should), then
// kills it where it stands.
inline void KillOnReport(pid_t pid, int ready[2]) {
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
inline int RunInChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace ry::test

#pragma once
// One game per data directory: an exclusive flock on a lock file inside it, held from before
// the store opens until the game ends. The kernel drops the lock when the process dies, so a
// killed game never blocks the next start. Two games on one store would otherwise each write
// their cached values over the other's.
#include <filesystem>
#include <stdexcept>

namespace ry {

// Another process holds the lock; the message is the one line the player sees.
class DataDirBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DataDirLock {
public:
    static constexpr const char* kLockFile = "ramyard.lock";

    DataDirLock() = default;
    // Creates the directory when missing and takes the lock without waiting. Throws DataDirBusy
    // when another game holds it, StoreError when the directory cannot be used.
    static DataDirLock Acquire(const std::filesystem::path& dir);

    DataDirLock(DataDirLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DataDirLock& operator=(DataDirLock&& other) noexcept;
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;
    ~DataDirLock();

    bool held() const { return fd_ >= 0; }

private:
    explicit DataDirLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

// Creates `dir` when missing and checks that files can be made in it; throws StoreError naming
// `dir` and `forFile` (the file the caller wants to keep there).
void PrepareDataDirectory(const std::filesystem::path& dir, const std::filesystem::path& forFile);

}  // namespace ry

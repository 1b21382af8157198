/*
 * Takes an exclusive flock on a file in the data directory and ties it to the life of a
 * DataDirLock object. Acquire prepares the directory, opens the file and tries the lock once
 * without waiting; each failure becomes an exception whose message names the path. The open
 * descriptor is the lock, so moving the object moves ownership, and -1 marks an object that holds
 * nothing.
 */
#include "platform/store/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/store/StoreFile.h"

namespace ry {

void PrepareDataDirectory(const std::filesystem::path& dir, const std::filesystem::path& forFile) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) {
        throw StoreError("cannot create the data directory " + dir.string() + " for " +
                         forFile.string() + (ec ? ": " + ec.message() : ": not a directory"));
    }
    // Making a file in a directory takes both write and search permission.
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        throw StoreError("the data directory " + dir.string() + " is not writable (" +
                         std::strerror(errno) + "), cannot keep " + forFile.string());
    }
}

DataDirLock DataDirLock::Acquire(const std::filesystem::path& dir) {
    // An empty path means the current directory, giving "./ramyard.lock", so parent_path below is
    // never empty.
    const std::filesystem::path file = (dir.empty() ? std::filesystem::path(".") : dir) / kLockFile;
    PrepareDataDirectory(file.parent_path(), file);
    // Close-on-exec: a browser the game launches must not keep the directory locked after the
    // game has ended.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        throw StoreError("cannot open the lock file " + file.string() + ": " +
                         std::strerror(errno));
    }
    int rc;
    // A signal can interrupt the call before it decides; only that case is tried again.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            throw DataDirBusy("another Ramyard is running with the data directory " + dir.string());
        throw StoreError("cannot lock the data directory " + dir.string() + ": " +
                         std::strerror(error));
    }
    return DataDirLock(fd);
}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
    if (this != &other) {
        // Lets go of the lock held so far before taking over the other's.
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DataDirLock::~DataDirLock() {
    // Closing the only descriptor of the open file releases the lock.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace ry

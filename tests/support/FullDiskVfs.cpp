/*
 * Wraps SQLite's default VFS so that writes and shared-index growth can be refused on demand. Open
 * places a File in front of the real file's storage and gives SQLite the method table kMethods,
 * whose functions forward to the real file; Write and ShmMap first look at `room`. A refusal goes
 * through Refuse, which leaves ENOSPC for GetLastError to hand out. This state is global to the
 * process, so one FullDiskVfs can exist at a time, and connections opened through it should be
 * closed before it is destroyed.
 */
#include "support/FullDiskVfs.h"

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

namespace ry::test {
namespace {

// Atomic because a test may change it while a connection on another thread is writing.
std::atomic<DiskRoom> room{DiskRoom::Plenty};
std::atomic<int> refused{0};
// The system error of the latest refusal, for SQLite's question right after it.
thread_local int lastError = 0;

// The default VFS being wrapped; non-null also marks that a FullDiskVfs is alive.
sqlite3_vfs* real = nullptr;
// Static storage, since SQLite keeps a pointer to it while it is registered.
sqlite3_vfs wrapper;

// The shared index grows region by region and is one file for every connection to a database:
// the regions it has, by the database's name.
std::mutex shmMutex;
std::map<std::string, int> shmRegions;

// SQLite allocates this as raw bytes and sees only `base`, which must stay first for the casts to
// hold. No constructor or destructor runs on it, hence the string held by pointer: Open creates it
// and Close deletes it.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    std::string* name;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}

int Refuse(int code) {
    ++refused;
    lastError = ENOSPC;
    return code;
}

int Close(sqlite3_file* f) {
    File* file = reinterpret_cast<File*>(f);
    const int rc = file->real->pMethods->xClose(file->real);
    delete file->name;
    return rc;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    const DiskRoom now = room.load();
    if (now == DiskRoom::None) return Refuse(SQLITE_FULL);
    // Judged by where the write ends: in a file of 8192 bytes, 4096 bytes at offset 4096 end at
    // 8192 and pass, while the same at offset 8192 would end at 12288 and are refused. If the size
    // can't be read, the write is passed on.
    if (now == DiskRoom::NoneToGrow) {
        sqlite3_int64 size = 0;
        if (Real(f)->pMethods->xFileSize(Real(f), &size) == SQLITE_OK && offset + amount > size)
            return Refuse(SQLITE_FULL);
    }
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    File* file = reinterpret_cast<File*>(f);
    // Held across the real call, so that checking the region count and raising it are one step for
    // connections on different threads.
    std::lock_guard<std::mutex> lock(shmMutex);
    int& regions = shmRegions[*file->name];
    // Regions count from zero: with one region present, region 0 can still be mapped and region 1
    // is growth. Without `extend` nothing is to be allocated, so the call goes through.
    if (extend && region >= regions && room.load() != DiskRoom::Plenty) {
        *out = nullptr;
        return Refuse(SQLITE_IOERR_SHMSIZE);
    }
    const int rc = file->real->pMethods->xShmMap(file->real, region, size, extend, out);
    // Success with a null `*out` means the region does not exist yet, so it must not be counted.
    if (rc == SQLITE_OK && *out && region >= regions) regions = region + 1;
    return rc;
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    File* file = reinterpret_cast<File*>(f);
    // The index is being deleted, so its count starts again from zero and the next extending map
    // is growth.
    if (deleteFlag) {
        std::lock_guard<std::mutex> lock(shmMutex);
        shmRegions.erase(*file->name);
    }
    return file->real->pMethods->xShmUnmap(file->real, deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

// Version 3 tells SQLite that the shared-memory and fetch entries are present.
const sqlite3_io_methods kMethods = {
    .iVersion = 3,
    .xClose = Close,
    .xRead = Read,
    .xWrite = Write,
    .xTruncate = Truncate,
    .xSync = Sync,
    .xFileSize = FileSize,
    .xLock = Lock,
    .xUnlock = Unlock,
    .xCheckReservedLock = CheckReservedLock,
    .xFileControl = FileControl,
    .xSectorSize = SectorSize,
    .xDeviceCharacteristics = DeviceCharacteristics,
    .xShmMap = ShmMap,
    .xShmLock = ShmLock,
    .xShmBarrier = ShmBarrier,
    .xShmUnmap = ShmUnmap,
    .xFetch = Fetch,
    .xUnfetch = Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    // Tests the real method table rather than `rc`: SQLite calls xClose whenever pMethods is set,
    // even after a failed open, so Close must be reachable exactly when the real file needs
    // closing. `name` is null for temporary files.
    if (file->real->pMethods) {
        file->name = new std::string(name ? name : "");
        file->base.pMethods = &kMethods;
    }
    return rc;
}

// Hands out a refusal's error once and clears it, so that later questions on this thread reach the
// real VFS.
int GetLastError(sqlite3_vfs*, int size, char* text) {
    if (lastError != 0) {
        const int error = lastError;
        lastError = 0;
        return error;
    }
    return real->xGetLastError(real, size, text);
}

}  // namespace

FullDiskVfs::FullDiskVfs(DiskRoom initial) {
    if (real) throw std::logic_error("one FullDiskVfs at a time");
    // Looked up before the wrapper is registered; afterwards the default would be the wrapper
    // itself.
    real = sqlite3_vfs_find(nullptr);
    wrapper = *real;
    wrapper.pNext = nullptr;
    wrapper.zName = "ramyard-full-disk";
    // Room for both parts: if File takes 24 bytes and the real file 120, SQLite allocates 144 and
    // Open puts the real file at byte 24.
    wrapper.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
    wrapper.xOpen = Open;
    wrapper.xGetLastError = GetLastError;
    // Set before registering, so the first file opened already meets the chosen room.
    room = initial;
    refused = 0;
    sqlite3_vfs_register(&wrapper, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&wrapper);
    // Makes the wrapped VFS the default again before `real` is cleared, which lets another
    // FullDiskVfs be created.
    sqlite3_vfs_register(real, 1);
    real = nullptr;
    room = DiskRoom::Plenty;
    std::lock_guard<std::mutex> lock(shmMutex);
    shmRegions.clear();
}

void FullDiskVfs::SetRoom(DiskRoom now) {
    room = now;
}

// Counts refused index growth as well as refused writes, since construction.
int FullDiskVfs::Refused() const {
    return refused.load();
}

}  // namespace ry::test

#pragma once
// SQLite's files on a disk that fills up, for tests: SQLite's own fault injection, a VFS over the
// system's default one, registered as the default while it lives so that every connection opened
// meanwhile (the store's and its thread's) goes through it. With no room to grow, a write that
// needs room a file does not have yet fails as on a full disk (SQLITE_FULL), and so does growing
// the log's shared index (an I/O error whose system error is ENOSPC); writes inside a file's
// present size go through, as they do on a real full disk. With no room at all every write
// fails.
namespace ry::test {

enum class DiskRoom { Plenty, NoneToGrow, None };

class FullDiskVfs {
public:
    explicit FullDiskVfs(DiskRoom room = DiskRoom::Plenty);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Takes effect at once, for the files already open too.
    void SetRoom(DiskRoom room);
    // Writes refused so far.
    int Refused() const;
};

}  // namespace ry::test

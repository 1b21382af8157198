/*
 * Supplies the desktop side of the device hooks: system clock, physical memory and links handed to
 * an opener program. Each opener runs as a child process whose pid stays in openers_ until waitpid
 * collects it. That happens without blocking on every tick, before each new link and on
 * destruction, so finished openers do not pile up as zombies.
 */
#include "platform/device/DesktopDevice.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ry {

DesktopDevice::DesktopDevice(EventLog& events, DeviceSettings settings, std::string opener)
    : Device(events, std::move(settings)), opener_(std::move(opener)) {}

// Openers still running are left to be reaped by init when the game exits.
DesktopDevice::~DesktopDevice() {
    ReapOpeners();
}

std::int64_t DesktopDevice::SystemNow() const {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

int DesktopDevice::PhysicalMemoryMegabytes() {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf returns -1 for a value it cannot give; the result is then 0.
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before the multiplication so a 32-bit long cannot overflow: 2097152 pages of 4096
    // bytes give 8192.
    long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
    return static_cast<int>(std::min<long long>(mb, 1 << 30));
}

int DesktopDevice::HostMemorySize() const {
    return PhysicalMemoryMegabytes();
}

bool DesktopDevice::DoOpenURL(const std::string& url) {
    ReapOpeners();
    // The address is one argv entry of a program started directly: no shell ever sees it.
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    bool ok = true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        int flags = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        // After one failure the remaining redirections are skipped, and so is the spawn.
        ok = ok && posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", flags, 0) == 0;
    }
    pid_t pid = -1;
    if (ok) {
        // argv takes pointers to non-const char, hence the local copies.
        std::string program = opener_;
        std::string argument = url;
        char* argv[] = {program.data(), argument.data(), nullptr};
        // Success means the program was started; its exit status is never examined.
        ok = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ) == 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) return false;
    openers_.push_back(pid);
    return true;
}

void DesktopDevice::DoSetResolution(int width, int height, bool fullscreen) {
    requested_ = Resolution{width, height, fullscreen};
}

void DesktopDevice::ReapOpeners() {
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        // With WNOHANG the result is 0 while the child still runs, which keeps its pid in the
        // list.
        pid_t r = waitpid(pid, &status, WNOHANG);
        // ECHILD: someone else reaped it (SIGCHLD ignored); it is gone either way.
        return r == pid || (r < 0 && errno != EINTR);
    });
}

void DesktopDevice::WaitForOpeners() {
    for (pid_t pid : openers_) {
        int status = 0;
        // Only an interrupted wait is repeated; any other error, such as ECHILD, moves on to the
        // next pid.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    openers_.clear();
}

}  // namespace ry

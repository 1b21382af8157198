/*
 * Exercises DesktopDevice against real child processes, the system clock and the memory of the
 * host. The address tests pass an opener program as the third constructor argument, and the
 * generated script records what it was given in files that the test reads back. Openers run
 * alongside the test, so their output and the running count settle only after WaitForOpeners or
 * repeated ticks.
 */
#include "platform/device/DesktopDevice.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace ry {
namespace {

namespace fs = std::filesystem;

class DesktopDeviceTest : public ::testing::Test {
protected:
    // An opener that writes its arguments, one a line, and where its stdout goes.
    std::string WriteRecordingOpener() {
        fs::path script = dir_ / "opener";
        // The argument count goes first, so a file starting with 1 proves that the address arrived
        // whole. Inside $(...), $$ is still the process id of the script, so readlink names the
        // script's own stdout and not the pipe of the substitution.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "printf '%s\\n' \"$#\" \"$@\" > '" << (dir_ / "args").string()
                              << "'\n"
                              << "out=$(readlink /proc/$$/fd/1)\n"
                              << "printf '%s\n' \"$out\" > '" << (dir_ / "stdout").string()
                              << "'\n";
        // A file made by ofstream has no execute permission, and without it the opener couldn't be
        // started.
        fs::permissions(script, fs::perms::owner_all);
        return script.string();
    }

    std::string Read(const char* name) { return test::ReadBytes(dir_ / name); }

    test::TempDir dir_;
    EventLog log_;
};

TEST_F(DesktopDeviceTest, OpensTheAddressAsOneArgumentWithoutAShell) {
    DesktopDevice device(log_, {}, WriteRecordingOpener());
    // Shell syntax in an address must reach the opener as text and never run.
    std::string url =
        "https://example.com/$(touch${IFS}" + (dir_ / "pwned").string() + ")';touch${IFS}x;'`id`";
    // ${IFS} takes the place of spaces, which IsOpenableUrl refuses. The address has to pass this
    // check, or the opener would not be reached at all.
    ASSERT_TRUE(Device::IsOpenableUrl(url));
    ASSERT_TRUE(device.OpenURL(url));
    // The script may still be writing when OpenURL returns, so wait before reading its files.
    device.WaitForOpeners();
    EXPECT_EQ(device.runningOpeners(), 0u);
    EXPECT_EQ(Read("args"), "1\n" + url + "\n");
    EXPECT_EQ(Read("stdout"), "/dev/null\n");
    // The touch in the address would have created this file if a shell had expanded the text.
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(DesktopDeviceTest, RefusedAddressStartsNothing) {
    DesktopDevice device(log_, {}, WriteRecordingOpener());
    EXPECT_FALSE(device.OpenURL("file:///etc/passwd"));
    EXPECT_EQ(device.runningOpeners(), 0u);
}

TEST_F(DesktopDeviceTest, MissingOpenerReportsFailure) {
    DesktopDevice device(log_, {}, (dir_ / "no-such-opener").string());
    // A program that can't be started must show up in the return value, and must not stay in the
    // running count.
    EXPECT_FALSE(device.OpenURL("https://example.com"));
    EXPECT_EQ(device.runningOpeners(), 0u);
}

TEST_F(DesktopDeviceTest, FinishedOpenersAreReapedByTheFrameTick) {
    DesktopDevice device(log_, {}, "true");
    ASSERT_TRUE(device.OpenURL("https://example.com"));
    ASSERT_EQ(device.runningOpeners(), 1u);
    // Reaping never blocks; keep ticking until `true` has exited.
    for (int i = 0; i < 100000 && device.runningOpeners() > 0; ++i) {
        device.Tick(0);
        usleep(100);
    }
    EXPECT_EQ(device.runningOpeners(), 0u);
}

TEST_F(DesktopDeviceTest, ClockIsTheSystemClockUntilSet) {
    using namespace std::chrono;
    auto wall = [] {
        return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    };
    DesktopDevice device(log_, {});
    // Reading the wall clock on both sides brackets Now(), so a second that turns over in between
    // does no harm.
    auto before = wall();
    auto now = device.Now();
    auto after = wall();
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    // While the system clock is in use, reported frame time must not push Now() ahead of it.
    device.Tick(5);
    EXPECT_LE(device.Now(), wall());

    device.AdvanceClock(3600);
    EXPECT_TRUE(device.clockOverridden());
    // The lower bound uses the earlier reading and the upper one a fresh reading, since time
    // passes between the calls.
    EXPECT_GE(device.Now(), before + 3600);
    EXPECT_LE(device.Now(), wall() + 3600);
}

TEST_F(DesktopDeviceTest, ResolutionIsKeptForTheWindow) {
    DesktopDevice device(log_, {});
    EXPECT_FALSE(device.requestedResolution());
    device.SetResolution(960, 540, true);
    ASSERT_TRUE(device.requestedResolution());
    EXPECT_EQ(device.requestedResolution()->width, 960);
    EXPECT_EQ(device.requestedResolution()->height, 540);
    EXPECT_TRUE(device.requestedResolution()->fullscreen);
}

TEST_F(DesktopDeviceTest, HostMemoryWhenTheSettingsLeaveItOpen) {
    DeviceSettings s;
    // An empty size means the host is asked, while default settings carry a fixed 4096.
    s.systemMemorySize.reset();
    DesktopDevice device(log_, s);
    EXPECT_GT(device.systemMemorySize(), 0);
    EXPECT_EQ(device.systemMemorySize(), DesktopDevice::PhysicalMemoryMegabytes());
    EXPECT_EQ(DesktopDevice(log_, {}).systemMemorySize(), 4096);
}

}  // namespace
}  // namespace ry

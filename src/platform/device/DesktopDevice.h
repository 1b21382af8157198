#pragma once
// The device on a Linux desktop: the real clock, the machine's memory, addresses opened with
// xdg-open. Vibration has nothing to drive; it is only logged.
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/device/Device.h"

namespace ry {

class DesktopDevice final : public Device {
public:
    // `opener` is the program that receives the address as its only argument, looked up in
    // PATH.
    DesktopDevice(EventLog& events, DeviceSettings settings, std::string opener = "xdg-open");
    ~DesktopDevice() override;

    struct Resolution {
        int width = 0;
        int height = 0;
        bool fullscreen = false;
    };
    // The last size asked for, for the window backend to apply; empty until one is asked.
    const std::optional<Resolution>& requestedResolution() const { return requested_; }

    // Openers started and not yet seen to exit.
    std::size_t runningOpeners() const { return openers_.size(); }
    // Blocks until every opener has exited. A browser may keep xdg-open waiting for as long
    // as it runs, so the game never calls this; tests do.
    void WaitForOpeners();

    // Physical memory of the machine in megabytes.
    static int PhysicalMemoryMegabytes();

protected:
    std::int64_t SystemNow() const override;
    int HostMemorySize() const override;
    void DoVibrate() override {}
    bool DoOpenURL(const std::string& url) override;
    void DoSetResolution(int width, int height, bool fullscreen) override;
    void DoTick() override { ReapOpeners(); }

private:
    void ReapOpeners();

    std::string opener_;
    std::vector<pid_t> openers_;
    std::optional<Resolution> requested_;
};

}  // namespace ry

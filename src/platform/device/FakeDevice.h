#pragma once
// The device of tests: its clock starts at a fixed time and moves only with Tick and
// AdvanceClock, and it records what the game asked of it instead of doing it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/device/Device.h"

namespace ry {

class FakeDevice final : public Device {
public:
    // 2026-01-01 00:00:00 UTC, when the settings name no clock.
    static constexpr std::int64_t kDefaultClock = 1767225600;
    // Reported when the settings leave the memory size to the host.
    static constexpr int kHostMemorySize = 4096;

    explicit FakeDevice(EventLog& events, DeviceSettings settings = {});

    struct Resolution {
        int width = 0;
        int height = 0;
        bool fullscreen = false;
        bool operator==(const Resolution&) const = default;
    };

    int vibrations() const { return vibrations_; }
    // Addresses that passed the scheme check, in order; refused ones are only logged.
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    const std::vector<Resolution>& resolutions() const { return resolutions_; }
    // What OpenURL reports for an accepted address, as if the opener failed or not.
    void SetOpenUrlSucceeds(bool succeeds) { openSucceeds_ = succeeds; }

protected:
    std::int64_t SystemNow() const override { return start_; }
    int HostMemorySize() const override { return kHostMemorySize; }
    void DoVibrate() override { ++vibrations_; }
    bool DoOpenURL(const std::string& url) override;
    void DoSetResolution(int width, int height, bool fullscreen) override;

private:
    std::int64_t start_;
    int vibrations_ = 0;
    std::vector<std::string> openedUrls_;
    std::vector<Resolution> resolutions_;
    bool openSucceeds_ = true;
};

}  // namespace ry

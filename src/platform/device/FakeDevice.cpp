/*
 * Records links and resolutions in call order instead of acting on them, and makes sure a clock is
 * set before the base class is built, so time never comes from the host.
 */
#include "platform/device/FakeDevice.h"

#include <utility>

namespace ry {

namespace {
DeviceSettings WithClock(DeviceSettings settings) {
    if (!settings.clock) settings.clock = FakeDevice::kDefaultClock;
    return settings;
}
}  // namespace

// WithClock has filled in the clock by the time start_ reads it from the base's settings_.
FakeDevice::FakeDevice(EventLog& events, DeviceSettings settings)
    : Device(events, WithClock(std::move(settings))), start_(*settings_.clock) {}

bool FakeDevice::DoOpenURL(const std::string& url) {
    openedUrls_.push_back(url);
    return openSucceeds_;
}

void FakeDevice::DoSetResolution(int width, int height, bool fullscreen) {
    resolutions_.push_back({width, height, fullscreen});
}

}  // namespace ry

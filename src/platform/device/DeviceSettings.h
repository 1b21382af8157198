#pragma once
// What the device reports about itself. The defaults describe a landscape Android phone with
// plenty of memory, so a run without a config file behaves like the target device on every
// host; the --config file may override each value.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ry {

enum class RuntimePlatform { Android, IPhonePlayer, Other };

struct DeviceSettings {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string applicationIdentifier = "com.ramyard.arena";
    int screenWidth = 1920;
    int screenHeight = 1080;
    // Megabytes. Empty means "ask the host": the desktop device then reports the machine's
    // physical memory. Fixed by default so that runs do not depend on the machine.
    std::optional<int> systemMemorySize = 4096;
    std::optional<std::int64_t> clock;  // fixed start of the device clock, UTC seconds
    // The screen's dots per inch, as a phone reports them; empty: what the platform's display
    // reports (Device::SetScreenDpi), else 160.
    std::optional<int> screenDpi;
    // Pixels in from each edge that a notch or a system bar may cover.
    struct Insets {
        int left = 0, top = 0, right = 0, bottom = 0;
    } safeArea;
};

// Reads the device keys of a config object over `base`; keys that are absent keep their
// value and keys of other services are left alone. In the object:
//   "platform": "Android" | "iPhone" | "Other"
//   "applicationIdentifier": reverse-domain id, letters, digits, '.', '_' and '-'
//   "screenWidth", "screenHeight": pixels, 1..16384
//   "systemMemorySize": megabytes, 1..1048576, or "system" for the host's memory
//   "clock": UTC seconds, 0..253402300799 (the end of year 9999)
//   "screenDpi": dots per inch, 60..1000
//   "safeArea": [left, top, right, bottom], pixels 0..4096 each
// A bad value throws std::runtime_error naming the key and what is wrong with it.
DeviceSettings ReadDeviceSettings(const nlohmann::json& config, DeviceSettings base = {});

}  // namespace ry

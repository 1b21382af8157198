// The --config reader: the document parsed with its bounds, then read as the game reads it
// (the device section, a copy kept for the areas, a dump as any printing of it would).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "app/RunFiles.h"
#include "platform/content/InputLimits.h"
#include "platform/device/DeviceSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > ry::kMaxConfigBytes) return -1;
    nlohmann::json config;
    try {
        config = ry::ParseConfig(std::string_view(reinterpret_cast<const char*>(data), size),
                                 "fuzz.json");
    } catch (const ry::InputError&) {
        return 0;
    }
    const nlohmann::json copy = config;
    copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (auto it = copy.find("device"); it != copy.end()) {
        try {
            ry::ReadDeviceSettings(*it);
        } catch (const std::runtime_error&) {
        }
    }
    return 0;
}

/*
 * Turns a JSON config object into device settings by laying the keys it finds over a base set.
 * Numbers go through AsInteger, which decides whether a value is whole, and scalar ones then
 * through ReadInteger, which adds the range. A key that fails its check ends in Bad, which throws,
 * so a caller gets either a complete result or an exception.
 */
#include "platform/device/DeviceSettings.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ry {
namespace {

using nlohmann::json;

// Long values are cut to 57 bytes plus three dots, which keeps the message short when a whole
// object was given.
[[noreturn]] void Bad(std::string_view key, std::string_view what, const json& value) {
    std::string shown = value.dump();
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    throw std::runtime_error("device settings: \"" + std::string(key) + "\": " + std::string(what) +
                             ", found " + shown);
}

// JSON numbers that carry an exact integer, also when written as 1e3 or 5.0.
std::optional<std::int64_t> AsInteger(const json& value) {
    if (value.is_number_integer()) {
        // nlohmann counts unsigned numbers as integers too; one above INT64_MAX would not survive
        // the conversion below.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) return {};
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        double d = value.get<double>();
        // The bounds lie just inside the 64-bit range and are tested first, because casting a
        // double outside it is undefined. 1e3 survives the round trip; 2.5 comes back as 2 and
        // yields nothing.
        if (d >= -9.2e18 && d <= 9.2e18 && static_cast<double>(static_cast<std::int64_t>(d)) == d)
            return static_cast<std::int64_t>(d);
    }
    return {};
}

// Both bounds are inclusive. The key must be present, as at() throws nlohmann's own exception for
// a missing one; callers check contains() first.
std::int64_t ReadInteger(const json& config, std::string_view key, std::int64_t min,
                         std::int64_t max) {
    const json& value = config.at(key);
    auto n = AsInteger(value);
    if (!n || *n < min || *n > max)
        Bad(key, "expected an integer in " + std::to_string(min) + ".." + std::to_string(max),
            value);
    return *n;
}

bool IsIdentifier(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    for (char c : id) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

DeviceSettings ReadDeviceSettings(const json& config, DeviceSettings base) {
    if (!config.is_object())
        throw std::runtime_error("device settings: expected a JSON object, found " +
                                 std::string(config.type_name()));
    DeviceSettings s = std::move(base);

    if (config.contains("platform")) {
        const json& value = config.at("platform");
        std::string name = value.is_string() ? value.get<std::string>() : std::string();
        if (name == "Android")
            s.platform = RuntimePlatform::Android;
        else if (name == "iPhone")
            s.platform = RuntimePlatform::IPhonePlayer;
        else if (name == "Other")
            s.platform = RuntimePlatform::Other;
        else
            Bad("platform", "expected \"Android\", \"iPhone\" or \"Other\"", value);
    }
    if (config.contains("applicationIdentifier")) {
        // It ends up inside store addresses, so only the characters of a package name.
        const json& value = config.at("applicationIdentifier");
        // The type test comes first because get<std::string>() on a number would throw nlohmann's
        // error instead of one naming the setting.
        if (!value.is_string() || !IsIdentifier(value.get<std::string>()))
            Bad("applicationIdentifier",
                "expected a non-empty identifier of letters, digits, '.', '_' and '-'", value);
        s.applicationIdentifier = value.get<std::string>();
    }
    // The upper limit fits an int, so the narrowing cast loses nothing.
    if (config.contains("screenWidth"))
        s.screenWidth = static_cast<int>(ReadInteger(config, "screenWidth", 1, 16384));
    if (config.contains("screenHeight"))
        s.screenHeight = static_cast<int>(ReadInteger(config, "screenHeight", 1, 16384));
    if (config.contains("systemMemorySize")) {
        const json& value = config.at("systemMemorySize");
        // "system" empties the optional, which makes Device ask the host. An integer out of range,
        // such as 0, gets ReadInteger's range message; 2.5 gets the one that mentions "system".
        if (value.is_string() && value.get<std::string>() == "system")
            s.systemMemorySize.reset();
        else if (!AsInteger(value))
            Bad("systemMemorySize", "expected megabytes (an integer) or \"system\"", value);
        else
            s.systemMemorySize =
                static_cast<int>(ReadInteger(config, "systemMemorySize", 1, 1048576));
    }
    if (config.contains("clock")) s.clock = ReadInteger(config, "clock", 0, 253402300799);
    if (config.contains("screenDpi"))
        s.screenDpi = static_cast<int>(ReadInteger(config, "screenDpi", 60, 1000));
    if (config.contains("safeArea")) {
        const json& value = config.at("safeArea");
        if (!value.is_array() || value.size() != 4)
            Bad("safeArea", "expected [left, top, right, bottom] in pixels", value);
        int edge[4];
        for (std::size_t i = 0; i < 4; ++i) {
            const auto n = AsInteger(value[i]);
            if (!n || *n < 0 || *n > 4096)
                Bad("safeArea", "expected [left, top, right, bottom], each 0..4096", value);
            edge[i] = static_cast<int>(*n);
        }
        // The array order matches the declaration order of Insets: [0, 88, 0, 48] sets top to 88
        // and bottom to 48.
        s.safeArea = {edge[0], edge[1], edge[2], edge[3]};
    }
    return s;
}

}  // namespace ry

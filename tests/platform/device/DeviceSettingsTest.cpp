/*
 * Checks how ReadDeviceSettings turns a JSON object into DeviceSettings, optionally laid over a
 * base. Keys that are present replace the matching field and absent ones leave it alone. A value
 * of the wrong type, range or spelling throws a std::runtime_error that quotes the key and says
 * what was expected.
 */
#include "platform/device/DeviceSettings.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ry {
namespace {

using nlohmann::json;

TEST(DeviceSettings, ReadsEveryKey) {
    auto s = ReadDeviceSettings(json::parse(R"({
        "platform": "iPhone", "applicationIdentifier": "com.example.derby",
        "screenWidth": 1280, "screenHeight": 720, "systemMemorySize": 2048,
        "clock": 1767225600, "screenDpi": 420, "promotionServer": "http://localhost:8080"
    })"));
    EXPECT_EQ(s.screenDpi, 420);
    EXPECT_EQ(s.platform, RuntimePlatform::IPhonePlayer);
    EXPECT_EQ(s.applicationIdentifier, "com.example.derby");
    EXPECT_EQ(s.screenWidth, 1280);
    EXPECT_EQ(s.screenHeight, 720);
    EXPECT_EQ(s.systemMemorySize, 2048);
    EXPECT_EQ(s.clock, 1767225600);

    EXPECT_EQ(ReadDeviceSettings(json{{"platform", "Other"}}).platform, RuntimePlatform::Other);
    EXPECT_EQ(ReadDeviceSettings(json{{"platform", "Android"}}).platform, RuntimePlatform::Android);
}

TEST(DeviceSettings, AbsentKeysKeepTheBase) {
    DeviceSettings base;
    base.screenWidth = 800;
    base.clock = 42;
    // Only screenHeight is given, so 800 and 42 come through from the base. The memory size and
    // platform checked below were not set in the base either, so they show the defaults of
    // DeviceSettings itself.
    auto s = ReadDeviceSettings(json::object({{"screenHeight", 600}}), base);
    EXPECT_EQ(s.screenWidth, 800);
    EXPECT_EQ(s.screenHeight, 600);
    EXPECT_EQ(s.clock, 42);
    EXPECT_EQ(s.systemMemorySize, 4096);
    EXPECT_EQ(s.platform, RuntimePlatform::Android);
}

TEST(DeviceSettings, SystemMemoryCanBeLeftToTheHost) {
    // The word "system" leaves the optional empty. A stored number, even 0, would make the
    // optional true and fail this check.
    EXPECT_FALSE(ReadDeviceSettings(json{{"systemMemorySize", "system"}}).systemMemorySize);
}

TEST(DeviceSettings, BadValuesNameTheKey) {
    struct Case {
        const char* config;
        const char* key;
    };
    // Platform names are case-sensitive, and null counts as a bad value, not as an absent key. The
    // clock 18446744073709551615 does not fit a signed 64-bit integer and must be refused, not
    // wrapped to -1. A safe area needs four whole numbers in range, so three entries, -1, 0.5 and
    // 5000 each fail.
    const std::vector<Case> cases = {
        {R"({"platform": "android"})", "platform"},
        {R"({"platform": 1})", "platform"},
        {R"({"applicationIdentifier": ""})", "applicationIdentifier"},
        {R"({"applicationIdentifier": "com.x&y=1"})", "applicationIdentifier"},
        {R"({"applicationIdentifier": 7})", "applicationIdentifier"},
        {R"({"screenWidth": 0})", "screenWidth"},
        {R"({"screenWidth": 1280.5})", "screenWidth"},
        {R"({"screenWidth": "1280"})", "screenWidth"},
        {R"({"screenHeight": 99999})", "screenHeight"},
        {R"({"screenHeight": true})", "screenHeight"},
        {R"({"systemMemorySize": -1})", "systemMemorySize"},
        {R"({"systemMemorySize": "lots"})", "systemMemorySize"},
        {R"({"systemMemorySize": null})", "systemMemorySize"},
        {R"({"clock": -5})", "clock"},
        {R"({"clock": "2026-01-01"})", "clock"},
        {R"({"clock": 1e30})", "clock"},
        {R"({"clock": 18446744073709551615})", "clock"},
        {R"({"screenDpi": 0})", "screenDpi"},
        {R"({"screenDpi": 96.5})", "screenDpi"},
        {R"({"screenDpi": 5000})", "screenDpi"},
        {R"({"safeArea": [0, 0, 0]})", "safeArea"},
        {R"({"safeArea": [0, 0, -1, 0]})", "safeArea"},
        {R"({"safeArea": [0, 0, 0, 5000]})", "safeArea"},
        {R"({"safeArea": [0, 0, 0.5, 0]})", "safeArea"},
        {R"({"safeArea": "notch"})", "safeArea"},
    };
    for (const Case& c : cases) {
        try {
            ReadDeviceSettings(json::parse(c.config));
            ADD_FAILURE() << "accepted " << c.config;
        } catch (const std::runtime_error& e) {
            // The key is looked for with its quotes, so a longer name that merely contains it does
            // not match. The JSON library's own exceptions do not derive from std::runtime_error,
            // so one that leaked out of the reader would fail the test.
            EXPECT_THAT(e.what(), ::testing::HasSubstr(std::string("\"") + c.key + "\""))
                << c.config;
            EXPECT_THAT(e.what(), ::testing::HasSubstr("expected")) << c.config;
        }
    }
}

TEST(DeviceSettings, TheSafeAreaIsFourInsetsLeftTopRightBottom) {
    // The four numbers differ, so two swapped sides would show up.
    const DeviceSettings s = ReadDeviceSettings(json::parse(R"({"safeArea": [88, 0, 44, 21]})"));
    EXPECT_EQ(s.safeArea.left, 88);
    EXPECT_EQ(s.safeArea.top, 0);
    EXPECT_EQ(s.safeArea.right, 44);
    EXPECT_EQ(s.safeArea.bottom, 21);
    EXPECT_EQ(ReadDeviceSettings(json::parse("{}")).safeArea.left, 0);
}

TEST(DeviceSettings, IntegralNumbersInAnyNotationAreAccepted) {
    // 1.28e3 is parsed as a floating-point number, yet its value is exactly 1280. What counts is a
    // whole value, not the notation, which is why 1280.5 is refused above.
    EXPECT_EQ(ReadDeviceSettings(json::parse(R"({"screenWidth": 1.28e3})")).screenWidth, 1280);
}

TEST(DeviceSettings, ConfigMustBeAnObject) {
    // A top-level array throws the same exception type as a bad value, so callers need one handler
    // for both.
    EXPECT_THROW(ReadDeviceSettings(json::array({1, 2})), std::runtime_error);
}

}  // namespace
}  // namespace ry

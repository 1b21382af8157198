/*
 * Checks the behaviour of Device through FakeDevice, which records requests instead of carrying
 * them out and reports them to an EventLog. Settings passed at construction fix the clock, screen,
 * density and memory size; after that Tick, SetClock and AdvanceClock move the time. Draining the
 * log empties it, so a test that drains twice sees only the newer events the second time.
 * Addresses go through IsOpenableUrl, and refused ones are logged but not opened.
 */
#include "platform/device/Device.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device/FakeDevice.h"

namespace ry {
namespace {

using nlohmann::json;

DeviceSettings AtClock(std::int64_t start) {
    DeviceSettings s;
    s.clock = start;
    return s;
}

TEST(Device, OverriddenClockMovesWithReportedRealTime) {
    EventLog log;
    FakeDevice device(log, AtClock(1000));
    EXPECT_EQ(device.Now(), 1000);
    device.Tick(0.6);
    EXPECT_EQ(device.Now(), 1000);
    device.Tick(0.6);
    EXPECT_EQ(device.Now(), 1001);
    device.Tick(2.5);  // 0.2 + 2.5 carried
    EXPECT_EQ(device.Now(), 1003);
    device.Tick(0.3);
    EXPECT_EQ(device.Now(), 1004);
}

TEST(Device, SixtyFramesOfASixtiethMakeOneSecond) {
    EventLog log;
    FakeDevice device(log, AtClock(0));
    // 1/60 has no exact binary form, so the rounding error of 216000 additions builds up. The
    // clock must still stand at exactly 3600 at the end of the hour.
    for (int frame = 0; frame < 60 * 3600; ++frame) device.Tick(1.0 / 60.0);
    EXPECT_EQ(device.Now(), 3600);
}

TEST(Device, SetClockRestartsFromTheValueAndDropsTheCarriedFraction) {
    EventLog log;
    FakeDevice device(log, AtClock(0));
    device.Tick(0.9);
    device.SetClock(5000);
    // Had the earlier 0.9 been kept, 0.9 + 0.5 would pass one second and give 5001.
    device.Tick(0.5);
    EXPECT_EQ(device.Now(), 5000);
    // Unlike SetClock, AdvanceClock keeps the carried fraction: the 0.5 from before and the 0.5
    // after it make the second that turns 91400 into 91401.
    device.AdvanceClock(86400);
    EXPECT_EQ(device.Now(), 91400);
    device.Tick(0.5);
    EXPECT_EQ(device.Now(), 91401);
}

TEST(Device, NonsenseFrameTimesDoNotMoveTheClock) {
    EventLog log;
    FakeDevice device(log, AtClock(100));
    // A NaN or infinity added to the carried fraction would spoil it for good, so such frames must
    // be ignored as a whole. A negative AdvanceClock is a caller's mistake and throws, leaving the
    // time as it was.
    for (double dt : {-5.0, std::nan(""), std::numeric_limits<double>::infinity(), 0.0})
        device.Tick(dt);
    EXPECT_EQ(device.Now(), 100);
    EXPECT_THROW(device.AdvanceClock(-1), std::invalid_argument);
    EXPECT_EQ(device.Now(), 100);
}

TEST(Device, FakeClockStartsAtTheDefaultWhenSettingsNameNone) {
    EventLog log;
    FakeDevice device(log);
    EXPECT_EQ(device.Now(), FakeDevice::kDefaultClock);
    // The fake counts as overridden even without a configured clock, so its time starts from a
    // constant and not from the host.
    EXPECT_TRUE(device.clockOverridden());
}

TEST(Device, OrientationFollowsTheScreenSize) {
    struct Case {
        int width, height;
        ScreenOrientation expected;
    };
    // The square screen is the edge case: width equal to height counts as landscape.
    for (const Case& c : std::vector<Case>{{1920, 1080, ScreenOrientation::LandscapeLeft},
                                           {1080, 1080, ScreenOrientation::LandscapeLeft},
                                           {1080, 1920, ScreenOrientation::Portrait}}) {
        EventLog log;
        DeviceSettings s;
        s.screenWidth = c.width;
        s.screenHeight = c.height;
        FakeDevice device(log, s);
        EXPECT_EQ(device.orientation(), c.expected) << c.width << "x" << c.height;
    }
}

// Pixels per density-independent pixel: the phone's own dpi wins; a display's as the platform
// reports it never makes the unit smaller than a pixel; nothing known is one pixel.
TEST(Device, ScreenDensityIsTheDpiOverA160th) {
    struct Case {
        std::optional<int> configured;
        float reported;
        float density;
    };
    // A reported 96 would be 0.6 and is raised to 1, while 320 gives 2. The configured 420 gives
    // 2.625, and the configured 120 stays at 0.75, because the lower bound applies to reported
    // values only.
    for (const Case& c : std::vector<Case>{{std::nullopt, 0, 1},
                                           {std::nullopt, 96, 1},
                                           {std::nullopt, 320, 2},
                                           {std::nullopt, -3, 1},
                                           {420, 0, 2.625f},
                                           {120, 320, 0.75f}}) {
        EventLog log;
        DeviceSettings s;
        s.screenDpi = c.configured;
        FakeDevice device(log, s);
        device.SetScreenDpi(c.reported);
        EXPECT_FLOAT_EQ(device.screenDensity(), c.density)
            << c.configured.value_or(0) << " " << c.reported;
    }
}

TEST(Device, SetResolutionBecomesTheScreenSizeAndIsLogged) {
    EventLog log;
    FakeDevice device(log);
    device.SetResolution(540, 960, true);
    EXPECT_EQ(device.screenWidth(), 540);
    EXPECT_EQ(device.screenHeight(), 960);
    EXPECT_EQ(device.orientation(), ScreenOrientation::Portrait);
    EXPECT_TRUE(device.fullScreen());
    ASSERT_EQ(device.resolutions().size(), 1u);
    EXPECT_EQ(device.resolutions()[0], (FakeDevice::Resolution{540, 960, true}));
    // Drain also clears the log, so the empty log at the end proves that the refused call wrote
    // nothing.
    auto events = log.Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(
        events[0],
        json({{"event", "resolution"}, {"width", 540}, {"height", 960}, {"fullscreen", true}}));

    // The size is checked before anything changes: after the throw the width is still 540.
    EXPECT_THROW(device.SetResolution(0, 540, true), std::invalid_argument);
    EXPECT_EQ(device.screenWidth(), 540);
    EXPECT_TRUE(log.Drain().empty());
}

TEST(Device, VibrateAndQuitAreRecordedAndLogged) {
    EventLog log;
    FakeDevice device(log);
    device.Vibrate();
    device.Vibrate();
    EXPECT_FALSE(device.quitRequested());
    device.Quit();
    EXPECT_EQ(device.vibrations(), 2);
    EXPECT_TRUE(device.quitRequested());
    EXPECT_EQ(
        log.Drain(),
        (std::vector<json>{{{"event", "vibrate"}}, {{"event", "vibrate"}}, {{"event", "quit"}}}));
}

TEST(Device, MemorySizeIsTheConfiguredOneOrTheHosts) {
    EventLog log;
    DeviceSettings s;
    s.systemMemorySize = 2048;
    EXPECT_EQ(FakeDevice(log, s).systemMemorySize(), 2048);
    // With the optional empty, the fake answers with a constant in place of the real memory of the
    // machine, so the result is the same everywhere.
    s.systemMemorySize.reset();
    EXPECT_EQ(FakeDevice(log, s).systemMemorySize(), FakeDevice::kHostMemorySize);
}

TEST(Device, OpenableUrls) {
    // The padding alone is as long as the limit, so the prefix pushes the address over it.
    const std::string tooLong = "https://example.com/" + std::string(Device::kMaxUrlLength, 'a');
    struct Case {
        std::string url;
        bool openable;
    };
    // A scheme must match in full but in any letter case, and must be followed by // and a
    // non-empty rest that does not start with a slash. Spaces, control characters and bytes
    // outside ASCII are refused. The case with a NUL passes its length, 20 + 2 = 22, because
    // otherwise the string would end at the NUL and look acceptable.
    const std::vector<Case> cases = {
        {"https://play.google.com/store/apps/details?id=com.ramyard.arena", true},
        {"http://example.com", true},
        {"HTTPS://example.com/a%20b", true},
        {"market://details?id=com.ramyard.arena", true},
        {"itms-apps://itunes.apple.com/app/id123", true},
        {"itms-appss://apps.apple.com/app/id123", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"data:text/html,hi", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///path", false},
        {"http:example.com", false},
        {"market:", false},
        {"httpsx://example.com", false},
        {"example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://ex\xc3\xa4mple.com", false},
        {" https://example.com", false},
        {tooLong, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Device::IsOpenableUrl(c.url), c.openable) << c.url;
}

TEST(Device, OpenUrlOpensAcceptedAddressesAndRefusesOthers) {
    EventLog log;
    FakeDevice device(log);
    EXPECT_TRUE(device.OpenURL("market://details?id=com.other.game"));
    EXPECT_FALSE(device.OpenURL("file:///etc/passwd"));
    // Only the accepted address is in openedUrls; the refused one appears just in the log, marked
    // as refused.
    EXPECT_EQ(device.openedUrls(), std::vector<std::string>{"market://details?id=com.other.game"});
    EXPECT_EQ(log.Drain(),
              (std::vector<json>{
                  {{"event", "open-url"}, {"url", "market://details?id=com.other.game"}},
                  {{"event", "open-url"}, {"url", "file:///etc/passwd"}, {"refused", true}}}));

    // An acceptable address can still fail to open, so false does not by itself mean that it was
    // refused.
    device.SetOpenUrlSucceeds(false);
    EXPECT_FALSE(device.OpenURL("https://example.com"));
}

TEST(Device, RefusedAddressThatIsNotUtf8StillPrintsAsJson) {
    EventLog log;
    FakeDevice device(log);
    EXPECT_FALSE(device.OpenURL("https://bad\xff\xfe"));
    auto events = log.Drain();
    ASSERT_EQ(events.size(), 1u);
    // dump throws by default on text that is not valid UTF-8, so the bad bytes must be dealt with
    // before the address goes into the event.
    EXPECT_NO_THROW(events[0].dump());
    EXPECT_EQ(events[0]["refused"], true);
}

}  // namespace
}  // namespace ry

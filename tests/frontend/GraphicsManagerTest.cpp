/*
 * Checks how a device's memory and a stored choice settle the graphics quality and the resolution
 * cap. Each of the two helpers builds a fresh world with a fake device of the given size: one runs
 * frames with the component in the scene and returns the resolutions the device recorded, the
 * other asks the static quality query with no component created at all.
 */
#include "frontend/GraphicsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "progress/Keys.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using Resolution = FakeDevice::Resolution;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The resolutions set while a scene with a GraphicsManager starts on a device of this size.
std::vector<Resolution> ResolutionsWith(int megabytes) {
    // The world comes before the device, which is built on the engine's event log.
    TestWorld w;
    DeviceSettings settings;
    settings.systemMemorySize = megabytes;
    FakeDevice device(w.engine.events(), settings);
    w.engine.SetDevice(&device);
    w.engine.CreateGameObject("GraphicsManager")->AddComponent<GraphicsManager>();
    w.Frames(3);
    return device.resolutions();
}

TEST(GraphicsManagerTest, SmallDevicesGetTheCappedResolution) {
    // 2048 itself is still capped. A single element also means the cap is set once, not again on
    // each of the three frames.
    for (int megabytes : {512, 2047, 2048})
        EXPECT_THAT(ResolutionsWith(megabytes), ElementsAre(Resolution{960, 540, true}))
            << megabytes;
}

TEST(GraphicsManagerTest, LargerDevicesKeepTheirResolution) {
    for (int megabytes : {2049, 4096, 16384})
        EXPECT_THAT(ResolutionsWith(megabytes), IsEmpty()) << megabytes;
}

// The setting the renderer draws with on a device of this size, with this stored (or
// nothing, for absent).
GraphicsQuality QualityWith(int megabytes, std::optional<int> stored) {
    TestWorld w;
    DeviceSettings settings;
    settings.systemMemorySize = megabytes;
    FakeDevice device(w.engine.events(), settings);
    w.engine.SetDevice(&device);
    // Writing nothing matters: 0 is a valid choice (Low), so an absent key can't be imitated by a
    // zero.
    if (stored) w.store.SetInt(keys::GraphicsQuality, *stored);
    return GraphicsManager::CurrentQuality();
}

TEST(GraphicsManagerTest, WithNoChoiceStoredTheDevicesMemoryPicksTheSetting) {
    struct Case {
        int megabytes;
        GraphicsQuality quality;
    };
    // Both limits are inclusive: 2048 is still Low and 4096 still Medium, and one megabyte more
    // moves up a step.
    for (const Case c : {Case{1024, GraphicsQuality::Low}, Case{2048, GraphicsQuality::Low},
                         Case{2049, GraphicsQuality::Medium}, Case{4096, GraphicsQuality::Medium},
                         Case{4097, GraphicsQuality::High}, Case{16384, GraphicsQuality::High}})
        EXPECT_EQ(QualityWith(c.megabytes, std::nullopt), c.quality) << c.megabytes;
}

TEST(GraphicsManagerTest, ThePlayersChoiceWinsOverTheDeviceAndANonsenseValueDoesNot) {
    // Each choice differs from what memory alone gives: 16384 would be High, 1024 Low.
    EXPECT_EQ(QualityWith(16384, 0), GraphicsQuality::Low);
    EXPECT_EQ(QualityWith(1024, 2), GraphicsQuality::High);
    EXPECT_EQ(QualityWith(1024, 1), GraphicsQuality::Medium);
    // A store from a later version, or edited by hand, falls back to the device.
    for (int stored : {-1, 3, 1000})
        EXPECT_EQ(QualityWith(1024, stored), GraphicsQuality::Low) << stored;
}

TEST(GraphicsManagerTest, SettingTheQualityStoresItAndTakesEffectAtOnce) {
    TestWorld w;
    DeviceSettings settings;
    settings.systemMemorySize = 1024;
    FakeDevice device(w.engine.events(), settings);
    w.engine.SetDevice(&device);
    GraphicsManager::SetQuality(GraphicsQuality::High);
    // The default of -1 tells a missing key from a stored one.
    EXPECT_EQ(w.store.GetInt(keys::GraphicsQuality, -1), 2);
    EXPECT_EQ(GraphicsManager::CurrentQuality(), GraphicsQuality::High);
}

}  // namespace
}  // namespace ry::test

/*
 * Starts a scene with a GraphicsManager on recording devices of several memory sizes and compares
 * the resolutions it set: one cap on small devices, none on larger ones.
 */
#include "frontend/GraphicsManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "support/TestWorld.h"

namespace ry::test {
namespace {

using Resolution = FakeDevice::Resolution;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The resolutions set while a scene with a GraphicsManager starts on a device of this size.
std::vector<Resolution> ResolutionsWith(int megabytes) {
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
    // 2048 is the last size here that is capped, and 2049 in the next test is not. The single
    // expected element also means that the resolution is set once, not on each frame.
    for (int megabytes : {512, 2047, 2048})
        EXPECT_THAT(ResolutionsWith(megabytes), ElementsAre(Resolution{960, 540, true}))
            << megabytes;
}

TEST(GraphicsManagerTest, LargerDevicesKeepTheirResolution) {
    for (int megabytes : {2049, 4096, 16384})
        EXPECT_THAT(ResolutionsWith(megabytes), IsEmpty()) << megabytes;
}

}  // namespace
}  // namespace ry::test

/*
 * Checks that Prefs() reaches the world's own store and that waiting advances unscaled time.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include "platform/engine/Time.h"

namespace ry::test {
namespace {

TEST(TestWorld, WiresStoreAndDeviceIntoTheEngine) {
    TestWorld w;
    Prefs().SetInt("Coins", 3);
    EXPECT_EQ(w.store.GetInt("Coins"), 3);
    GetDevice().Vibrate();
    w.Wait(1.0);
    // Wait(1.0) runs 60 frames of 1/60 s, whose sum may round.
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
}

}  // namespace
}  // namespace ry::test

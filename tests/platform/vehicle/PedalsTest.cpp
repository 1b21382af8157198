// The pedals under every driver: throttle against the way the car rolls brakes it, and once it
// has all but stopped drives it the other way; the brake control brakes whatever the throttle.
#include "platform/vehicle/Pedals.h"

#include <gtest/gtest.h>

namespace ry {
namespace {

struct PedalCase {
    const char* what;
    CarControls controls;
    float speed;  // m/s along the nose
    Pedals pedals;
};

TEST(PedalsTest, ThrottleAgainstTheRollBrakesFirstThenDrivesTheOtherWay) {
    const PedalCase cases[] = {
        {"Up rolling forward drives", {.throttle = 1}, 8, {1, 0}},
        {"Up from standing drives", {.throttle = 1}, 0, {1, 0}},
        {"Down rolling forward brakes", {.throttle = -1}, 8, {0, 1}},
        {"half Down rolling forward brakes by half", {.throttle = -0.5f}, 8, {0, 0.5f}},
        {"Down all but stopped reverses", {.throttle = -1}, kPedalSwitchSpeed - 0.1f, {-1, 0}},
        {"Down from standing reverses", {.throttle = -1}, 0, {-1, 0}},
        {"Down rolling back reverses", {.throttle = -1}, -5, {-1, 0}},
        {"Up rolling back brakes", {.throttle = 1}, -5, {0, 1}},
        {"Up all but stopped backwards drives", {.throttle = 0.6f}, -0.2f, {0.6f, 0}},
        {"nothing held, rolling: a touch of brake", {}, 6, {0, kCoastBrake}},
        {"nothing held, all but stopped: held", {}, -0.5f, {0, 1}},
        {"brake with Down, rolling: both pedals", {.throttle = -1, .brake = true}, 6, {-1, 1}},
        {"brake alone", {.brake = true}, 6, {0, 1}},
        {"throttle beyond full", {.throttle = -3}, -2, {-1, 0}},
    };
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Pedals p = PedalsFor(c.controls, c.speed);
        EXPECT_FLOAT_EQ(p.drive, c.pedals.drive);
        EXPECT_FLOAT_EQ(p.brake, c.pedals.brake);
    }
}

}  // namespace
}  // namespace ry

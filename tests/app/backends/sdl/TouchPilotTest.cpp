#include <gtest/gtest.h>

#include "app/backends/sdl/TouchPilot.h"

namespace ry {
namespace {

// Over many frames a steering pad is held for the share of frames the steer asks for, on its
// side, and never both ways within one run of a steady steer.
TEST(TouchPilot, ASteeringPadIsHeldForTheShareOfFramesTheSteerAsks) {
    struct Case {
        float steer;
        int right, left;  // frames of 100 on each pad
    } cases[] = {{0, 0, 0},       {1, 100, 0},   {-1, 0, 100}, {0.5f, 50, 0},
                 {-0.25f, 0, 25}, {0.2f, 20, 0}, {3, 100, 0}};
    for (const Case& c : cases) {
        float carry = 0;
        int right = 0, left = 0;
        for (int frame = 0; frame < 100; ++frame) {
            const PadHold hold = PadsFor({.throttle = 1, .steer = c.steer}, carry);
            right += hold.steer == TouchPad::Right;
            left += hold.steer == TouchPad::Left;
        }
        EXPECT_EQ(right, c.right) << c.steer;
        EXPECT_EQ(left, c.left) << c.steer;
    }
}

TEST(TouchPilot, ThePedalFingerHoldsGasOrBrakeAsTheThrottleLeans) {
    struct Case {
        CarControls controls;
        std::optional<TouchPad> pedal;
    } cases[] = {
        {{.throttle = 1}, TouchPad::Gas},
        {{.throttle = 0.05f}, std::nullopt},
        {{.throttle = 0}, std::nullopt},
        {{.throttle = -1}, TouchPad::Brake},
        {{.throttle = 1, .brake = true}, TouchPad::Brake},
    };
    for (const Case& c : cases) {
        float carry = 0;
        EXPECT_EQ(PadsFor(c.controls, carry).pedal, c.pedal) << c.controls.throttle;
    }
}

}  // namespace
}  // namespace ry

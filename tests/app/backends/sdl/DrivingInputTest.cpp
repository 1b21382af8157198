#include <gtest/gtest.h>

#include "app/backends/sdl/DrivingInput.h"

namespace ry {
namespace {

Vec2 Centre(Rect r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Down, the brake pad and the left trigger pull the throttle back and never hold the brakes
// on: the car's pedals brake a car rolling forward and then reverse it.
TEST(DrivingInput, KeysArrowsAndWasdMapToThrottleAndSteering) {
    struct Case {
        std::vector<Key> held;
        CarControls expected;
    } cases[] = {
        {{}, {0, 0, false}},
        {{Key::Up}, {1, 0, false}},
        {{Key::W, Key::A}, {1, -1, false}},
        {{Key::Down}, {-1, 0, false}},
        {{Key::S, Key::Right}, {-1, 1, false}},
        {{Key::Up, Key::Down}, {0, 0, false}},
        {{Key::Left, Key::Right}, {0, 0, false}},  // both cancel
        {{Key::D, Key::Space, Key::C}, {0, 1, false}},
    };
    for (const Case& c : cases) {
        HeldKeys keys;
        for (Key k : c.held) ApplyKey(keys, k, true);
        EXPECT_EQ(MapDriving(keys, {}, {}, 1280, 720), c.expected);
    }
    HeldKeys keys;
    ApplyKey(keys, Key::Up, true);
    ApplyKey(keys, Key::Up, false);
    EXPECT_EQ(MapDriving(keys, {}, {}, 1280, 720), CarControls{});
}

TEST(DrivingInput, TouchPadsSitAtTheEdgesAndDriveWhileHeld) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        const auto pads = TouchPads(w, h);
        const Rect left = pads[static_cast<int>(TouchPad::Left)];
        const Rect gas = pads[static_cast<int>(TouchPad::Gas)];
        const Rect brake = pads[static_cast<int>(TouchPad::Brake)];
        EXPECT_LT(left.x + left.width, static_cast<float>(w) / 4) << w;
        EXPECT_GT(gas.x, static_cast<float>(w) / 2) << w;
        EXPECT_LT(brake.x + brake.width, gas.x) << w;
        EXPECT_LE(gas.y + gas.height, static_cast<float>(h)) << w;
        EXPECT_EQ(MapDriving({}, {Centre(left), Centre(gas)}, {}, w, h),
                  (CarControls{1, -1, false}));
        EXPECT_EQ(MapDriving({}, {Centre(brake), Centre(pads[1])}, {}, w, h),
                  (CarControls{-1, 1, false}));
        // A finger between the pads drives nothing.
        EXPECT_EQ(
            MapDriving({}, {{static_cast<float>(w) / 2, static_cast<float>(h) / 2}}, {}, w, h),
            CarControls{});
    }
}

// Inside a safe area the pads start from its corners, and a finger drives the pad drawn
// there, not the one the full screen would have had.
TEST(DrivingInput, TouchPadsKeepToTheSafeArea) {
    const int w = 2400, h = 1080;
    const Rect safe{120, 0, 2400 - 120 - 60, 1080 - 40};
    const auto pads = TouchPads(safe);
    for (const Rect& r : pads) {
        EXPECT_GE(r.x, safe.x);
        EXPECT_LE(r.x + r.width, safe.x + safe.width);
        EXPECT_LE(r.y + r.height, safe.y + safe.height);
    }
    const Rect left = pads[static_cast<int>(TouchPad::Left)];
    EXPECT_EQ(MapDriving({}, {Centre(left)}, {}, safe), (CarControls{0, -1, false}));
    const Rect fullLeft = TouchPads(w, h)[static_cast<int>(TouchPad::Left)];
    EXPECT_EQ(MapDriving({}, {{fullLeft.x + 2, fullLeft.y + fullLeft.height - 2}}, {}, safe),
              CarControls{});
}

TEST(DrivingInput, AControllerAddsItsStickAndTriggersWithADeadZone) {
    ControllerState pad;
    pad.connected = true;
    pad.steer = 0.1f;  // resting stick drift
    pad.throttle = 0.6f;
    EXPECT_EQ(MapDriving({}, {}, pad, 1280, 720), (CarControls{0.6f, 0, false}));
    pad.steer = -0.8f;
    pad.brake = 0.9f;
    pad.throttle = 0;
    EXPECT_EQ(MapDriving({}, {}, pad, 1280, 720), (CarControls{-0.9f, -0.8f, false}));
    // Keys and stick together stay within range.
    HeldKeys keys;
    ApplyKey(keys, Key::Left, true);
    EXPECT_FLOAT_EQ(MapDriving(keys, {}, pad, 1280, 720).steer, -1);
    pad.connected = false;
    EXPECT_EQ(MapDriving({}, {}, pad, 1280, 720), CarControls{});
}

}  // namespace
}  // namespace ry

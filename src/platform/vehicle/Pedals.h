#pragma once
// What a car's pedals make of its driver's controls at the speed it rolls, the way driving
// games have it, whoever drives (keys, touch pads, a controller, a script, an AI): throttle
// against the way the car rolls brakes it until it has all but stopped, and then drives it
// that way. Down on a car rolling forward brakes, then reverses; Up on a car rolling back
// brakes, then drives on. A car pressed against a wall backs out with Down alone.
#include "platform/vehicle/CarDriver.h"

namespace ry {

struct Pedals {
    float drive = 0;  // share of the engine's force, -1 (backwards) .. 1
    float brake = 0;  // share of the brakes, 0 .. 1

    constexpr bool operator==(const Pedals&) const = default;
};

// Below this speed (m/s, either way) the throttle drives whichever way it points.
inline constexpr float kPedalSwitchSpeed = 0.5f;
// Off the throttle a car all but stopped holds where it is, on a slope too; faster, it coasts
// with a touch of brake.
inline constexpr float kHoldSpeed = 1.0f;
inline constexpr float kCoastBrake = 0.04f;

// `forwardSpeed`: m/s along the car's nose, negative rolling backwards. The brake control
// brakes fully whatever the throttle does, and the engine goes on pushing as the throttle
// says, as a foot on each pedal would.
Pedals PedalsFor(const CarControls& controls, float forwardSpeed);

}  // namespace ry

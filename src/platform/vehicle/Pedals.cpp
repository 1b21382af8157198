/*
 * Splits a driver's controls into engine and brake shares: the brake control is handled first,
 * then a released throttle, then the direction of roll.
 */
#include "platform/vehicle/Pedals.h"

#include <algorithm>
#include <cmath>

namespace ry {

Pedals PedalsFor(const CarControls& controls, float forwardSpeed) {
    const float throttle = std::clamp(controls.throttle, -1.0f, 1.0f);
    Pedals p;
    if (controls.brake) {
        p.drive = throttle;
        p.brake = 1;
        return p;
    }
    if (throttle == 0) {
        p.brake = std::fabs(forwardSpeed) < kHoldSpeed ? 1.0f : kCoastBrake;
        return p;
    }
    // At 3 m/s forward, throttle -0.6 gives brake 0.6; at 0.4 m/s it gives drive -0.6.
    const bool against = (throttle < 0 && forwardSpeed > kPedalSwitchSpeed) ||
                         (throttle > 0 && forwardSpeed < -kPedalSwitchSpeed);
    if (against)
        p.brake = std::fabs(throttle);
    else
        p.drive = throttle;
    return p;
}

}  // namespace ry

/*
 * Hands out the held controls, clearing the edges only after copying them.
 */
#include "platform/vehicle/ManualDriver.h"

namespace ry {

CarControls ManualDriver::NextControls(const CarController& /*car*/) {
    const CarControls now = controls;
    controls.fire = false;
    controls.camera = false;
    return now;
}

}  // namespace ry

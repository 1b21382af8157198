#pragma once
// A driver whose controls are set from outside and hold until set again: the script's
// `drive`, the player's hands as the window reads them, a test's hands on the wheel.
#include "platform/vehicle/CarDriver.h"

namespace ry {

class ManualDriver : public CarDriver {
public:
    CarControls controls;

    // The held controls; a fire or camera edge goes with one step only.
    CarControls NextControls(const CarController& car) override;
};

}  // namespace ry

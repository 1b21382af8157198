/*
 * Unseats a dying driver, so its car keeps no dangling pointer.
 */
#include "platform/vehicle/CarDriver.h"

#include "platform/vehicle/CarController.h"

namespace ry {

CarDriver::~CarDriver() {
    if (car_) car_->SetDriver(nullptr);
}

}  // namespace ry

#include "frontend/VehicleManager.h"

namespace ry {

void VehicleManager::SetVehicleStats() {}

}  // namespace ry

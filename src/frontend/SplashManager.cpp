#include "frontend/SplashManager.h"

namespace ry {

void SplashManager::AcceptGDPR() {}

}  // namespace ry

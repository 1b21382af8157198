#include "frontend/GraphicsManager.h"

namespace ry {

void GraphicsManager::Start() {}

}  // namespace ry

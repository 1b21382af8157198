#include "frontend/QuitManager.h"

namespace ry {

void QuitManager::Start() {}

}  // namespace ry

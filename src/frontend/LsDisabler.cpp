#include "frontend/LsDisabler.h"

namespace ry {

void LsDisabler::DisableAnimator() {}

}  // namespace ry

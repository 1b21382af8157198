#pragma once
// The moving shine on a button. Game code only enables and disables it; the renderer
// animates it.
#include "platform/engine/Component.h"

namespace ry {

class ShineEffect : public Component {};

}  // namespace ry

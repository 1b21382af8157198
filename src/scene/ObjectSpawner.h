#pragma once
#include "platform/engine/Component.h"

namespace ry {

// A placeholder scene authors put on spawner objects; it does nothing.
class ObjectSpawner : public Component {};

}  // namespace ry

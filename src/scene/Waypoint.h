#pragma once
#include "platform/engine/Component.h"

namespace ry {

// An invisible waypoint marker.
class Waypoint : public Component {
public:
    void Start() override;
};

}  // namespace ry

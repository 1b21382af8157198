#pragma once
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class Waypoint;

// Collects the waypoint markers of the loaded scenes.
class WaypointManager : public Component {
public:
    std::vector<Ref<Waypoint>> Waypoints;

    void Start() override;
};

}  // namespace ry

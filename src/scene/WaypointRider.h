#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

// Travels once along the children of the "Waypoints" object, in child order.
class WaypointRider : public Component {
public:
    int _targetWaypoint = 0;
    Ref<GameObject> _waypoints;  // the parent whose children are the waypoints
    float movementSpeed = 3;

    void Start() override;
    void FixedUpdate() override;

private:
    void handleWalkWaypoints();
};

}  // namespace ry

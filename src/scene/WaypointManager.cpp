/*
 * Rebuilds the waypoint list at start, in whatever order the engine's search returns the markers.
 */
#include "scene/WaypointManager.h"

#include "platform/engine/Engine.h"
#include "scene/Waypoint.h"

namespace ry {

void WaypointManager::Start() {
    Waypoints.clear();
    for (Waypoint* waypoint : FindObjectsOfType<Waypoint>()) Waypoints.emplace_back(waypoint);
}

}  // namespace ry

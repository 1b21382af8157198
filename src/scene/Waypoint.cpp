#include "scene/Waypoint.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace ry {

void Waypoint::Start() {
    // Markers are for laying out a route in the editor, not for players to see.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>()) renderer->SetEnabled(false);
}

}  // namespace ry

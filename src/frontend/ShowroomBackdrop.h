#pragma once
// What the menu stands on: a slow sweep of the camera across the showroom's row of cars,
// behind every panel but the garage, whose own cameras frame one car at a time.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;
class VirtualCamera;

class ShowroomBackdrop : public Component {
public:
    // While this panel shows, the cars' cameras have the rig.
    Ref<GameObject> garage;
    Ref<VirtualCamera> shot;
    Vec3 target{};       // what the shot looks at, the middle of the row
    float radius = 24;   // metres from the target, on the floor
    float height = 6;    // metres above it
    float sweep = 0.4f;  // radians either side of straight on
    float period = 40;   // seconds of one sweep there and back

    // Aimed before the first frame is drawn, then every frame.
    void Start() override { Update(); }
    void Update() override;
};

}  // namespace ry

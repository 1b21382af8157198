#pragma once
// Sits beside the vehicle camera: while the camera follows no car, it hands it the car the
// battle spawned for the player. The intro's end does that too (GameManager::CutSceneOff);
// this covers the battles that start without it, as mode 1 entered from the menu does.
#include "platform/engine/Component.h"

namespace ry {

class FollowPlayerCar : public Component {
public:
    void Update() override;
};

}  // namespace ry

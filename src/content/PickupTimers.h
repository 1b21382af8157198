#pragma once
// The HUD's icons of the shield and the power pick-up, on the object that holds them: each
// shows while the player's car has it, its bar running down with the time it has left.
#include "platform/engine/Component.h"

namespace ry {

class GameObject;
class Image;

class PickupTimers : public Component {
public:
    void Start() override;
    void LateUpdate() override;

private:
    GameObject* shield_ = nullptr;
    GameObject* power_ = nullptr;
    Image* shieldTime_ = nullptr;
    Image* powerTime_ = nullptr;
};

}  // namespace ry

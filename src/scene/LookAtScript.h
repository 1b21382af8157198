#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

// Keeps this object turned toward the player's car.
class LookAtScript : public Component {
public:
    Ref<GameObject> target;

    void Start() override;
    void Update() override;
};

}  // namespace ry

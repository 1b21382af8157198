#pragma once
// A pick-up in the arena: power, shield, rocket or treasure crate; taken once by the player.
#include "platform/engine/Component.h"

namespace ry {

class Pickables : public Component {
public:
    bool isPower = false;
    bool isShield = false;
    bool isRocket = false;
    bool isCrate = false;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ry

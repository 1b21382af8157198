#pragma once
// A healing zone: every entry of the player's car restores full health.
#include "platform/engine/Component.h"

namespace ry {

class HealerManager : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace ry

#pragma once
// A jump ramp: switches the vehicle camera to its cinematic view for the jump.
#include "platform/engine/Component.h"

namespace ry {

class JumpManager : public Component {
public:
    JumpManager();

    void OnTriggerEnter(Collider& other) override;
    void ResetCamera();

    bool fired() const { return isCalled; }

private:
    bool isCalled = false;
};

}  // namespace ry

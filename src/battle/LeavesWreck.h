#pragma once
// On a car that leaves its wreck when it is destroyed: in the frame the car is destroyed, a
// charred copy of its body and wheels takes its place, bursts into flames, and is what the
// cinematic camera frames beside the player's car while the kill is shown.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class LeavesWreck : public Component {
public:
    Color charColor{0.1f, 0.09f, 0.08f, 1};  // what the paint burns to
    float burnSeconds = 4;
    float sinkSeconds = 1.5f;
    float sinkDepth = 1.5f;
    std::string blastLook;  // effect catalogue id of the flames; none, none shown
    float blastSeconds = 2;

    void LateUpdate() override;

private:
    bool left_ = false;
};

}  // namespace ry

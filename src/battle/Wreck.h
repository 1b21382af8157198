#pragma once
// The burnt-out body a destroyed car leaves where it died: it stays on the field while the
// kill is shown, then sinks into the ground and is gone. Only looks: nothing collides with it.
#include "platform/engine/Component.h"

namespace ry {

class Wreck : public Component {
public:
    float burnSeconds = 4;  // game time it lies there
    float sinkSeconds = 1.5f;
    float sinkDepth = 1.5f;  // m it sinks, out of sight under the floor

    void Update() override;

    float age() const { return age_; }

private:
    float age_ = 0;
    float sunk_ = 0;
};

}  // namespace ry

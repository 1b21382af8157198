#pragma once
// Bound in the scene: switches off the animator on its own object.
#include "platform/engine/Component.h"

namespace ry {

class LsDisabler : public Component {
public:
    void DisableAnimator();
};

}  // namespace ry

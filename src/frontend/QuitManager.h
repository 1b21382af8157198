#pragma once
// Scene 5: loading it ends the application.
#include "platform/engine/Component.h"

namespace ry {

class QuitManager : public Component {
public:
    void Start() override;
};

}  // namespace ry

#pragma once
// Scene 1: shows the loading screen for a fixed time, then loads the menu.
#include "platform/engine/Component.h"

namespace ry {

class MenuLoading : public Component {
public:
    // Seconds of scaled time the loading scene stays.
    static constexpr float kWait = 3.0f;

    void Start() override;

private:
    Routine LoadScene();
};

}  // namespace ry

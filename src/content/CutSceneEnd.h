#pragma once
// Sits on an intro cut scene: a few seconds of game time after the cut scene is shown, play
// starts (GameManager::CutSceneOff). A cut scene ended early, by its skip button, is hidden
// by then, and a hidden cut scene's wait ends with it.
#include "platform/engine/Component.h"

namespace ry {

class CutSceneEnd : public Component {
public:
    float duration = 4;  // seconds of game time

    void OnEnable() override;

private:
    Routine EndAfterDuration();
};

}  // namespace ry

#pragma once
// The ears of the scene. Its volume multiplies every source (a lost level silences the game
// by setting it to 0); it starts at 1 for each new engine.
#include "platform/engine/Component.h"

namespace ry {

class AudioListener : public Component {
public:
    static inline float volume = 1.0f;

    // Called by the Engine constructor, so a new run (a new test) starts at full volume.
    static void ResetForNewEngine() { volume = 1.0f; }
};

}  // namespace ry

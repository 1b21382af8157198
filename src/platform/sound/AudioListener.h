#pragma once
// The ears of the scene. Its volume multiplies every source (a lost level silences the game
// by setting it to 0); it is the running engine's, starting at 1 with each engine.
#include "platform/engine/Component.h"

namespace ry {

class AudioListener : public Component {
public:
    static float volume();
    static void SetVolume(float volume);
};

}  // namespace ry

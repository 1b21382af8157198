/*
 * Keeps the sound volume in the engine's own state. Reads fall back to 1 without an engine;
 * setting goes through Engine::Current().
 */
#include "platform/sound/AudioListener.h"

#include "platform/engine/Engine.h"

namespace ry {
namespace {

struct ListenerState {
    float volume = 1.0f;
};

}  // namespace

float AudioListener::volume() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->State<ListenerState>().volume : 1.0f;
}

void AudioListener::SetVolume(float volume) {
    Engine::Current().State<ListenerState>().volume = volume;
}

}  // namespace ry

// Scene Splash: the consent panel. For now only its root object, so that the scene can be
// loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildSplashScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("Splash");
}

}  // namespace ry

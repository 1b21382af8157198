// Scene Quit: the scene that ends the application. For now only its root object, so that the scene
// can be loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildQuitScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("Quit");
}

}  // namespace ry

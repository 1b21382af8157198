// Scene Menu: the menu. For now only its root object, so that the scene can be
// loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildMenuScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("Menu");
}

}  // namespace ry

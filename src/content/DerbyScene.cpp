// Scene Derby: the battle of mode 0. For now only its root object, so that the scene can be
// loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildDerbyScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("Derby");
}

}  // namespace ry

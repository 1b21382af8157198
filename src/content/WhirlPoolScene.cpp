// Scene WhirlPool: the battle of mode 1. For now only its root object, so that the scene can be
// loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildWhirlPoolScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("WhirlPool");
}

}  // namespace ry

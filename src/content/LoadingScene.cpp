// Scene Loading: the loading screen between the consent panel and the menu. For now only its root
// object, so that the scene can be loaded, found and left.
#include "content/Scenes.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildLoadingScene(Engine& engine, SceneServices& /*services*/) {
    engine.CreateGameObject("Loading");
}

}  // namespace ry

// Scene Quit: loading it ends the application.
#include "content/Scenes.h"
#include "frontend/QuitManager.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildQuitScene(Engine& engine, SceneServices& /*services*/) {
    GameObject* root = engine.CreateGameObject("Quit");
    engine.CreateGameObject("QuitManager", root)->AddComponent<QuitManager>();
}

}  // namespace ry

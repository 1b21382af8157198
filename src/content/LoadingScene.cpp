// Scene Loading: the loading screen from loading.json, shown while MenuLoading waits before the
// menu.
#include "content/FrontContent.h"
#include "content/Scenes.h"
#include "content/UiBuilder.h"
#include "frontend/MenuLoading.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildLoadingScene(Engine& engine, SceneServices& services) {
    const ContentNode file = services.content.Get(kLoadingFile);
    GameObject* root = engine.CreateGameObject("Loading");
    engine.CreateGameObject("MenuLoading", root)->AddComponent<MenuLoading>();
    const UiBuilder builder(engine, file);
    // The loading screen only shows; nothing on it is pressed.
    const UiOperations none("loading");
    for (const ContentNode canvas : file["canvases"]) builder.Canvas(root, canvas, none);
}

}  // namespace ry

// Scene Splash: the consent panel from splash.json, whose accept button leads on to the loading
// scene; the graphics cap for small devices; and the long-lived audio players and promotion
// component, made here because every launch passes this scene first.
#include "content/AudioPlayers.h"
#include "content/FrontContent.h"
#include "content/PromoSetup.h"
#include "content/Scenes.h"
#include "content/UiBuilder.h"
#include "frontend/GraphicsManager.h"
#include "frontend/SplashManager.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"

namespace ry {

void BuildSplashScene(Engine& engine, SceneServices& services) {
    const ContentNode file = services.content.Get(kSplashFile);
    EnsureAudioPlayers(engine, services.content);
    EnsureCrossPromo(engine, services);

    GameObject* root = engine.CreateGameObject("Splash");
    engine.CreateGameObject("GraphicsManager", root)->AddComponent<GraphicsManager>();

    const UiBuilder builder(engine, file);
    const ContentNode canvases = file["canvases"];
    if (canvases.Size() != 1) canvases.Fail("expected the one canvas of the consent screen");
    GameObject* canvas = builder.BeginCanvas(root, canvases[0]);
    auto* splash = canvas->AddComponent<SplashManager>();
    UiOperations ops("splash");
    ops.Add("AcceptGDPR", splash, &SplashManager::AcceptGDPR);
    builder.FillCanvas(*canvas, canvases[0], ops);
    splash->GDPRPanel = UiWiring(canvases, *canvas).Object("GDPRPanel");
}

}  // namespace ry

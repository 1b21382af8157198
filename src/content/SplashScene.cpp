// Scene Splash: the consent panel from splash.json, whose two answers lead on to the loading
// scene; the graphics cap for small devices; and the long-lived audio players, promotion
// component and ad manager, made here because every launch passes this scene first.
#include "content/AdsSetup.h"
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
    EnsureAdsManager(engine, services.content, services.config);

    GameObject* root = engine.CreateGameObject("Splash");
    engine.CreateGameObject("GraphicsManager", root)->AddComponent<GraphicsManager>();

    const UiBuilder builder(engine, file);
    const ContentNode canvases = file["canvases"];
    if (canvases.Size() != 1) canvases.Fail("expected the one canvas of the consent screen");
    GameObject* canvas = builder.BeginCanvas(root, canvases[0]);
    auto* splash = canvas->AddComponent<SplashManager>();
    UiOperations ops("splash");
    ops.Add("AcceptGDPR", splash, &SplashManager::AcceptGDPR);
    ops.Add("DeclineGDPR", splash, &SplashManager::DeclineGDPR);
    builder.FillCanvas(*canvas, canvases[0], ops);
    const UiWiring wiring(canvases, *canvas);
    splash->GDPRPanel = wiring.Object("GDPRPanel");
    splash->AcceptedMark = wiring.Object("AcceptedMark");
    splash->DeclinedMark = wiring.Object("DeclinedMark");
}

}  // namespace ry

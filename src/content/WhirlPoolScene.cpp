// Scene WhirlPool: the battle of mode 1, built from the content (see BattleScene.h).
#include "content/AdsSetup.h"
#include "content/BattleScene.h"
#include "content/Scenes.h"
#include "progress/SceneId.h"

namespace ry {

void BuildWhirlPoolScene(Engine& engine, SceneServices& services) {
    BuildBattleScene(engine, services.content, GameMode::WhirlPool);
    // A run that starts here (scripts do) has passed no scene that made the ad manager.
    EnsureAdsManager(engine, services.content, services.config);
}

}  // namespace ry

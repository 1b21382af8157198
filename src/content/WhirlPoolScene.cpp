// Scene WhirlPool: the battle of mode 1, built from the content (see BattleScene.h).
#include "content/BattleScene.h"
#include "content/Scenes.h"

namespace ry {

void BuildWhirlPoolScene(Engine& engine, SceneServices& services) {
    BuildBattleScene(engine, services.content, GameMode::WhirlPool);
}

}  // namespace ry

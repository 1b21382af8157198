// Scene Derby: the battle of mode 0, built from the content (see BattleScene.h).
#include "content/BattleScene.h"
#include "content/Scenes.h"

namespace ry {

void BuildDerbyScene(Engine& engine, SceneServices& services) {
    BuildBattleScene(engine, services.content, GameMode::Derby);
}

}  // namespace ry

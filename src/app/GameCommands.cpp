// The script commands of the game's areas, on top of the runner's own. An area with commands
// of its own (driving and collisions in battle, the ad sandboxes, the promotion server) adds
// one call here; the runner itself stays as it is.
#include "app/AdsCommands.h"
#include "app/BattleCommands.h"
#include "app/Game.h"
#include "app/ScriptRunner.h"

namespace ry {

void AddGameCommands(ScriptRunner& runner, Game& game) {
    AddBattleCommands(runner);
    AddAdsCommands(runner, game.content(), game.config());
}

}  // namespace ry

// The script commands of the game's areas, on top of the runner's own. An area with commands
// of its own (driving and collisions in battle, the ad sandboxes, the promotion server) adds
// one call here; the runner itself stays as it is.
#include <optional>
#include <string>

#include "app/AdsCommands.h"
#include "app/BattleCommands.h"
#include "app/BattleRecorder.h"
#include "app/Game.h"
#include "app/ReplayWriter.h"
#include "app/ScriptRunner.h"

namespace ry {

void AddGameCommands(ScriptRunner& runner, Game& game) {
    AddBattleCommands(runner);
    AddAdsCommands(runner, game.content(), game.config());
    // A bug report's replay: the battle so far, written before the next command runs (off any
    // frame, on the replays' own thread).
    runner.AddCommand("save-replay", "save-replay FILE", [&game](ScriptArgs& a) {
        const std::string file = a.Text("FILE");
        if (file.empty()) a.Fail("FILE: needs a non-empty path");
        std::optional<ReplayFile> replay = game.recorder().Snapshot();
        if (!replay) throw ScriptError("no battle is being played");
        if (!game.replays()) throw ScriptError("this run keeps no replays");
        const std::string problem = game.replays()->WriteTo(std::move(*replay), file).get();
        if (!problem.empty()) throw ScriptError(problem);
    });
}

}  // namespace ry

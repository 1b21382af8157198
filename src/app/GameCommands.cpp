// The script commands of the game's areas, on top of the runner's own. An area with commands
// of its own (driving and collisions in battle, the ad sandboxes, the promotion server) adds
// one call here; the runner itself stays as it is.
#include "app/AdsCommands.h"
#include "app/BattleCommands.h"
#include "app/Game.h"
#include "app/ScriptRunner.h"
#include "frontend/GraphicsManager.h"

namespace ry {
namespace {

constexpr const char* kQualityNames[] = {"low", "medium", "high"};

// `graphics` prints the setting the renderer draws with; `graphics low|medium|high` stores
// the player's choice, as the settings panel does (it shows from the next frame drawn).
void AddGraphicsCommand(ScriptRunner& runner) {
    runner.AddCommand("graphics", "graphics [low|medium|high]", [&runner](ScriptArgs& a) {
        if (a.AtEnd()) {
            runner.out() << kQualityNames[static_cast<int>(GraphicsManager::CurrentQuality())]
                         << '\n';
            return;
        }
        const std::string name = a.Word("SETTING");
        a.End();
        for (int q = 0; q < 3; ++q)
            if (name == kQualityNames[q]) {
                GraphicsManager::SetQuality(static_cast<GraphicsQuality>(q));
                return;
            }
        a.Fail("expected low, medium or high");
    });
}

}  // namespace

void AddGameCommands(ScriptRunner& runner, Game& game) {
    AddBattleCommands(runner);
    AddAdsCommands(runner, game.content(), game.config());
    AddGraphicsCommand(runner);
}

}  // namespace ry

// The script commands of the game's areas, on top of the runner's own. An area with commands
// of its own (driving and collisions in battle, the ad sandboxes, the promotion server) adds
// one call here; the runner itself stays as it is.
#include <cmath>
#include <optional>
#include <string>

#include "app/AdsCommands.h"
#include "app/BattleCommands.h"
#include "app/BattleRecorder.h"
#include "app/Game.h"
#include "app/ReplayWriter.h"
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
    // The frames' real time since the last reading: in the window input to swap, headless the
    // frame's own work (a timing of the game's code with no renderer in the way).
    runner.AddCommand("frame-stats", "frame-stats", [&runner, &game](ScriptArgs& a) {
        a.End();
        const FrameStats times = game.TakeFrameStats();
        auto ms = [](double v) { return std::round(v * 1000) / 1000; };
        nlohmann::ordered_json stats;
        stats["frames"] = times.frames;
        stats["median_ms"] = ms(times.median);
        stats["p99_ms"] = ms(times.p99);
        stats["max_ms"] = ms(times.max);
        runner.PrintJson(stats);
    });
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
    AddGraphicsCommand(runner);
}

}  // namespace ry

#pragma once
// The autoplay bot: `ramyard --headless --autoplay N` plays N levels from the stored mode and
// level with the bot at the wheel of the player's car, taking the next level after a win as
// the next-level button does and retrying after a loss. One JSON line a level on `out`.
// Without --headless it is a demo to watch: the same in a window, at real speed.
#include <iosfwd>

#include "app/BotSkill.h"

namespace ry {

struct CommandLine;
class Game;

// 0 when every level was played (or the window was closed); 1 when the game failed on the way
// (a message on `err`). The bot plays as `skill`, its draws for each level seeded from the
// run's seed and the level's place in the run. `realTime`: frames follow the wall clock, paced
// to the display, and a closed window ends the run; otherwise each frame is 1/60 s, as fast
// as the machine goes.
int RunAutoplay(Game& game, int levels, std::ostream& out, std::ostream& err,
                BotSkill skill = BotSkill::Expert, bool realTime = false);

// The demo: a window opens and the bot plays `commandLine.autoplay` levels in it. 2 when no
// window opens or the run cannot start (one line on `err`).
int RunAutoplayWindow(const CommandLine& commandLine, std::ostream& out, std::ostream& err);

}  // namespace ry

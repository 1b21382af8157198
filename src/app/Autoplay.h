#pragma once
// The autoplay bot: `ramyard --headless --autoplay N` plays N levels from the stored mode and
// level with the bot at the wheel of the player's car, taking the next level after a win as
// the next-level button does and retrying after a loss. One JSON line a level on `out`.
#include <iosfwd>

namespace ry {

class Game;

// 0 when every level was played; 1 when the game failed on the way (a message on `err`).
int RunAutoplay(Game& game, int levels, std::ostream& out, std::ostream& err);

}  // namespace ry

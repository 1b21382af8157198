#pragma once
// The ad sandbox's script commands: how each network behaves, ending the ad on screen, and
// looking at ad events and the overlay (README.md lists them); `state` of the ad manager shows
// its flags.
namespace ry {

class Game;
class ScriptRunner;

void AddAdsCommands(ScriptRunner& runner, Game& game);

}  // namespace ry

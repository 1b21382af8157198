#pragma once
// The battle's script commands: collisions between cars, rocket explosions, trigger entries
// and the vehicle camera's mode (README.md lists them), and what `state` shows of a car's
// health, a level's counters and the camera.
namespace ry {

class ScriptRunner;

void AddBattleCommands(ScriptRunner& runner);

}  // namespace ry

#pragma once
// The battle's side of the vehicle and weapon packages: which car is which, and the hook-up
// of the game's damage rules into the packages' collision and explosion handling.
#include <string_view>

namespace ry {

namespace tags {
// The root object of the player's car, and of each enemy car.
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view Enemy = "Enemy";
}  // namespace tags

// Hands HealthManager's collision and explosion rules to the vehicle and weapon packages.
// Every battle scene calls it while it is built; calling it again changes nothing.
void InstallBattleRules();

}  // namespace ry

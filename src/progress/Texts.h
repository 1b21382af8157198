#pragma once
// Texts the player sees, as the game shows them.
#include <string_view>

namespace ry::texts {

// The name stored when the profile's name field holds one character or none.
inline constexpr std::string_view Guest = "Guest";
// The lose panel's reward: a lost level pays nothing.
inline constexpr std::string_view LossReward = "000";

}  // namespace ry::texts

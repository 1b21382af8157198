#pragma once
// Texts the player sees, as the game shows them.
#include <string_view>

namespace ry::texts {

// The name stored when the profile's name field holds one character or none.
inline constexpr std::string_view Guest = "Guest";
// The lose panel's reward: a lost level pays nothing.
inline constexpr std::string_view LossReward = "000";

// The main menu's profile button before a name is saved.
inline constexpr std::string_view NoNameYet = "SET NAME";
// The unit of each achievement's progress ("37 / 100 kills").
inline constexpr std::string_view ProgressCars = "cars";
inline constexpr std::string_view ProgressLevels = "levels open";
inline constexpr std::string_view ProgressKills = "kills";

// The daily reward popup, one message per reward.
inline constexpr std::string_view Earned500Coins = "You earned 500 coins";
inline constexpr std::string_view Earned1000Coins = "You earned 1,000 coins";
inline constexpr std::string_view UnlockedNewMode = "You've Unlocked A New Mode";
inline constexpr std::string_view Earned1500Coins = "You earned 1,500 coins";
inline constexpr std::string_view Earned2000Coins = "You earned 2,000 coins";
inline constexpr std::string_view Earned2500Coins = "You earned 2,500 coins";
inline constexpr std::string_view UnlockedNewTruck = "You've Unlocked A New Truck";

}  // namespace ry::texts

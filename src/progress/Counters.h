#pragma once
// Read-modify-write of the stored counters and balances ("KillsCount", "PlayerCurrentCoins",
// "LevelCompleteCounter", the unlock keys).
#include <cstdint>
#include <string_view>

namespace ry {

class PreferenceStore;

// Stores the key's integer (default 0) plus `amount` and returns it. The sum is kept inside
// the 32-bit range: a store edited to an extreme value stays there instead of wrapping round.
std::int32_t AddToInt(PreferenceStore& store, std::string_view key, std::int64_t amount);

}  // namespace ry

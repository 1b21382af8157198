/*
 * Adds a signed amount to an integer in the store, saves it and returns it, stopping at the 32-bit
 * limits.
 */
#include "progress/Counters.h"

#include <algorithm>
#include <limits>

#include "platform/store/PreferenceStore.h"

namespace ry {

std::int32_t AddToInt(PreferenceStore& store, std::string_view key, std::int64_t amount) {
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // Clamping the amount first keeps the 64-bit sum from overflowing. With 2147483647 stored,
    // adding 5 leaves 2147483647.
    const std::int64_t sum =
        std::clamp<std::int64_t>(amount, kMin - kMax, kMax - kMin) + store.GetInt(key, 0);
    const auto value = static_cast<std::int32_t>(std::clamp(sum, kMin, kMax));
    store.SetInt(key, value);
    return value;
}

}  // namespace ry

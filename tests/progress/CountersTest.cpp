/*
 * Checks AddToInt, which adds a 64-bit amount to a stored 32-bit count, keeps the sum within the
 * 32-bit range, stores it and returns it.
 */
#include "progress/Counters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "platform/store/MemoryPreferenceStore.h"

namespace ry {
namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// before is written only when stored is true; otherwise the key stays absent.
struct AddCase {
    bool stored;
    std::int32_t before;
    std::int64_t amount;
    std::int32_t after;
};

class AddToIntTest : public testing::TestWithParam<AddCase> {};

TEST_P(AddToIntTest, StoresTheSumKeptInRange) {
    const AddCase& c = GetParam();
    MemoryPreferenceStore store;
    if (c.stored) store.SetInt("KillsCount", c.before);
    EXPECT_EQ(AddToInt(store, "KillsCount", c.amount), c.after);
    // No case expects the fallback of -7, so a sum that was returned but not stored would show
    // here.
    EXPECT_EQ(store.GetInt("KillsCount", -7), c.after);
}

// The sum must be formed in 64 bits and limited afterwards: kMax - 500 + 1000 would overflow 32
// bits, and 1 << 40 does not even fit.
INSTANTIATE_TEST_SUITE_P(
    Counters, AddToIntTest,
    testing::Values(AddCase{false, 0, 1, 1},                // absent reads as 0
                    AddCase{true, 2000, 1000, 3000},        // an ordinary win
                    AddCase{true, 5, -10000, -9995},        // a price paid beyond the balance
                    AddCase{true, kMax, 1, kMax},           // edited to the top: stays
                    AddCase{true, kMax - 500, 1000, kMax},  // a reward across the top
                    AddCase{true, kMin, -1, kMin},          // and the bottom
                    AddCase{true, 3, std::int64_t{1} << 40, kMax}));

TEST(AddToInt, ReplacesAValueOfAnotherKind) {
    MemoryPreferenceStore store;
    store.SetFloat("PlayerCurrentCoins", 2.5f);
    // The float counts as 0, not as 2, so the result is 100 rather than 102.
    EXPECT_EQ(AddToInt(store, "PlayerCurrentCoins", 100), 100);
    EXPECT_EQ(store.GetInt("PlayerCurrentCoins"), 100);
}

}  // namespace
}  // namespace ry

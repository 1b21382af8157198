// The seedable generator: the same seed gives the same run; integer ranges exclude the top.
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "platform/engine/Engine.h"

namespace ry {
namespace {

// Mixes int, float and unit draws in one stream, so a comparison of two runs covers the three
// calls and their order. Draw(100) yields 300 numbers; an int fits a double exactly, so equality
// loses nothing.
std::vector<double> Draw(int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-5.0f, 5.0f));
        out.push_back(Random::value());
    }
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    Random::InitState(7);
    auto first = Draw(100);
    Random::InitState(7);
    EXPECT_EQ(Draw(100), first);
    Random::InitState(8);
    EXPECT_NE(Draw(100), first);
    Random::InitState(7ull | (1ull << 40));  // the high half of a 64-bit seed counts
    EXPECT_NE(Draw(100), first);
    {
        // No InitState call precedes this draw, so a match with the first run can come only from
        // the engine's constructor reseeding the generator.
        Engine engine(EngineConfig{.seed = 7});
        EXPECT_EQ(Draw(100), first) << "the engine seeds the generator from its config";
    }
}

struct RangeCase {
    int min, max;
};

class RandomIntRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomIntRange, StaysInsideAndExcludesTheUpperBound) {
    const auto [lo, hi] = GetParam();
    Random::InitState(3);
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        int v = Random::Range(lo, hi);
        // An empty or reversed range falls back to its lower bound: {5, 5} and {5, 2} both give 5.
        if (hi <= lo) {
            ASSERT_EQ(v, lo);
            continue;
        }
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seen.insert(v);
    }
    // Widened first, because INT_MAX - INT_MIN overflows an int. Full coverage is asked of narrow
    // ranges alone, where 4000 draws practically cannot miss a value: {-2, 2} must yield -2, -1, 0
    // and 1.
    if (hi > lo && static_cast<long long>(hi) - lo <= 8) {
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(hi - lo)) << "every value turns up";
        EXPECT_EQ(*seen.begin(), lo);
        EXPECT_EQ(*seen.rbegin(), hi - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRange,
                         ::testing::Values(RangeCase{0, 3}, RangeCase{-2, 2}, RangeCase{5, 6},
                                           RangeCase{5, 5}, RangeCase{5, 2}, RangeCase{0, 1},
                                           RangeCase{INT_MIN, INT_MAX}, RangeCase{-1, INT_MAX},
                                           RangeCase{INT_MIN, 0}));

TEST(Random, FloatRangesIncludeBothEnds) {
    Random::InitState(11);
    for (int i = 0; i < 4000; ++i) {
        float v = Random::Range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        ASSERT_LE(v, 3.0f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // A zero-width float range must return its bound exactly, without rounding.
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

}  // namespace
}  // namespace ry

/*
 * Feeds known frame times in and checks the count, quantiles and maximum that Take returns, and
 * that each reading starts afresh after the last.
 */
#include "app/FrameTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace ry::test {
namespace {

TEST(FrameTimes, QuantilesAreNearestRankOfTheFramesSinceTheLastReading) {
    std::vector<double> ms(100);
    std::iota(ms.begin(), ms.end(), 1.0);
    // Shuffled with a fixed seed, so the result cannot depend on arrival order. Nearest rank picks
    // the 50th of 100 sorted values, 50, not the midpoint 50.5.
    std::shuffle(ms.begin(), ms.end(), std::mt19937(3));
    FrameTimes times;
    for (double t : ms) times.Add(t);
    const FrameStats stats = times.Take();
    EXPECT_EQ(stats.frames, 100u);
    EXPECT_DOUBLE_EQ(stats.median, 50);
    EXPECT_DOUBLE_EQ(stats.p99, 99);
    EXPECT_DOUBLE_EQ(stats.max, 100);

    const FrameStats none = times.Take();
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.max, 0);
    times.Add(2);
    EXPECT_EQ(times.Take().median, 2);
}

TEST(FrameTimes, ARunWithoutReadingsKeepsOnlyTheNewestWindowButCountsAndMaxesEveryFrame) {
    FrameTimes times;
    for (int i = 0; i < 1000; ++i) times.Add(50);  // a slow start, long ago
    // Fills the whole window, pushing the 1000 slow frames out of the quantiles.
    for (std::size_t i = 0; i < FrameTimes::kWindow; ++i) times.Add(1);
    const FrameStats stats = times.Take();
    EXPECT_EQ(stats.frames, FrameTimes::kWindow + 1000);
    EXPECT_DOUBLE_EQ(stats.median, 1);
    EXPECT_DOUBLE_EQ(stats.p99, 1);
    EXPECT_DOUBLE_EQ(stats.max, 50);
}

}  // namespace
}  // namespace ry::test

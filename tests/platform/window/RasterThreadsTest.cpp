/*
 * Checks that PlaceRasterThreads picks the threads named llvmpipe- plus a number and gives each a
 * CPU from the list by that number.
 */
#include "platform/window/RasterThreads.h"

#include <gtest/gtest.h>

namespace ry {
namespace {

TEST(RasterThreadsTest, EachWorkerGetsTheCpuOfItsNumberWrappingRound) {
    // Names with a missing or partly non-numeric suffix, or with text before the prefix, must be
    // left out.
    const std::vector<std::pair<int, std::string>> threads = {
        {100, "ramyard"},     {101, "llvmpipe-0"}, {102, "llvmpipe-1"},
        {103, "llvmpipe-2"},  {104, "SDLAudioP2"}, {105, "llvmpipe-x"},
        {106, "llvmpipe-1a"}, {107, "llvmpipe-"},  {108, "xllvmpipe-0"}};
    const std::vector<RasterThread> placed = PlaceRasterThreads(threads, {4, 9});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_EQ(placed[0].tid, 101);
    EXPECT_EQ(placed[0].cpu, 4);
    EXPECT_EQ(placed[1].tid, 102);
    EXPECT_EQ(placed[1].cpu, 9);
    EXPECT_EQ(placed[2].tid, 103);
    // Number 2 with two CPUs wraps: 2 % 2 = 0, the first CPU again.
    EXPECT_EQ(placed[2].cpu, 4);
}

TEST(RasterThreadsTest, NoCpusPlacesNothing) {
    EXPECT_TRUE(PlaceRasterThreads({{101, "llvmpipe-0"}}, {}).empty());
}

}  // namespace
}  // namespace ry

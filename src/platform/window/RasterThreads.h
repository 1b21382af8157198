#pragma once
// Software GL draws a frame on worker threads, one for each CPU the game may run on, woken
// together when the frame is flushed. The scheduler wakes a thread where it last ran, and two
// workers often come up on one CPU while the other idles: that frame takes twice as long. Each
// worker kept on a CPU of its own ends those frames.
#include <string>
#include <utility>
#include <vector>

namespace ry {

struct RasterThread {
    int tid = 0;
    int cpu = 0;
};

// Where each of `threads` (thread id, name) goes: the worker named "llvmpipe-N" to the N-th of
// `cpus`, wrapping round; any other thread stays where it is.
std::vector<RasterThread> PlaceRasterThreads(
    const std::vector<std::pair<int, std::string>>& threads, const std::vector<int>& cpus);

// Places this process's software GL workers, if it has any and runs on a few CPUs; how many
// it placed.
int SpreadRasterThreads();

}  // namespace ry

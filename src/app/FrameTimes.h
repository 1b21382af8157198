#pragma once
// The real time of each frame, for `frame-stats`: the median and p99 of the frames since the
// last reading, and the longest. Memory stays bounded however long the run goes without a
// reading (a night of autoplay): the quantiles are of the newest kWindow frames, while the count
// and the longest frame cover them all.
#include <cstddef>
#include <vector>

namespace ry {

struct FrameStats {
    std::size_t frames = 0;
    double median = 0;  // ms
    double p99 = 0;     // ms
    double max = 0;     // ms
};

class FrameTimes {
public:
    static constexpr std::size_t kWindow = std::size_t{1} << 16;

    void Add(double ms);
    // The frames since the last call, and starts again.
    FrameStats Take();

private:
    std::vector<float> ring_;  // up to kWindow, the oldest overwritten first
    std::size_t next_ = 0;
    std::size_t count_ = 0;
    double max_ = 0;
};

}  // namespace ry

/*
 * Keeps recent frame times in a ring that Add fills and Take sorts, reduces to quantiles and
 * empties.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace ry {

void FrameTimes::Add(double ms) {
    if (ring_.size() < kWindow) {
        ring_.push_back(static_cast<float>(ms));
    } else {
        ring_[next_] = static_cast<float>(ms);
        // next_ stays 0 while the ring grows, so the first overwrite hits the oldest time.
        next_ = (next_ + 1) % kWindow;
    }
    ++count_;
    max_ = std::max(max_, ms);
}

FrameStats FrameTimes::Take() {
    FrameStats stats;
    stats.frames = count_;
    stats.max = max_;
    std::vector<float> times = std::move(ring_);
    std::sort(times.begin(), times.end());
    // The nearest-rank quantile: the smallest time that at least q of the frames stay within.
    auto at = [&](double q) {
        if (times.empty()) return 0.0;
        // Of 10 times, the median has rank ceil(5) = 5, index 4; p99 has rank ceil(9.9) = 10,
        // index 9.
        const auto i = static_cast<std::size_t>(std::ceil(q * static_cast<double>(times.size())));
        return static_cast<double>(times[std::min(times.size() - 1, i == 0 ? 0 : i - 1)]);
    };
    stats.median = at(0.5);
    stats.p99 = at(0.99);
    ring_.clear();
    next_ = 0;
    count_ = 0;
    max_ = 0;
    return stats;
}

}  // namespace ry

#include "platform/engine/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace ry {

FrameClock::Advance FrameClock::Step(double realDt, double timeScale) {
    Advance out;
    double dt = std::clamp(realDt, 0.0, maxDt_);
    out.scaledDt = dt * std::max(0.0, timeScale);
    accumulator_ += out.scaledDt;
    // The epsilon keeps 0.02 accumulated from sixty-ths of a second from landing a hair short.
    int steps = static_cast<int>(std::floor(accumulator_ / fixedDt_ + 1e-9));
    if (steps > maxSteps_) {
        // The time we cannot catch up on is dropped from game time as well, so timers and
        // routines slow down with the simulation instead of running ahead of it.
        steps = maxSteps_;
        out.scaledDt = std::max(0.0, out.scaledDt - (accumulator_ - steps * fixedDt_));
        accumulator_ = steps * fixedDt_;
    }
    accumulator_ = std::max(0.0, accumulator_ - steps * fixedDt_);
    out.fixedSteps = steps;
    out.alpha = accumulator_ / fixedDt_;
    return out;
}

}  // namespace ry

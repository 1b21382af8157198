#include "app/RealTimeLoop.h"

#include <algorithm>
#include <thread>

#include "app/Game.h"
#include "platform/device/DesktopDevice.h"

namespace ry {

RealTimeLoop::RealTimeLoop(double minFrameSeconds)
    : minFrame_(std::max<Clock::duration>(std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(minFrameSeconds)),
                                          std::chrono::milliseconds(1))),
      start_(Clock::now()),
      last_(start_) {}

bool RealTimeLoop::Step(Game& game) {
    std::this_thread::sleep_until(last_ + minFrame_);
    last_ = Clock::now();
    // The milliseconds since the loop began, less those already handed out: what a frame
    // leaves uncounted goes to the next one.
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(last_ - start_).count();
    const std::int64_t milliseconds = std::max<std::int64_t>(1, now - counted_);
    counted_ += milliseconds;
    game.Step(FrameSeconds(milliseconds));
    return !game.backend().closeRequested() && !game.device().quitRequested();
}

}  // namespace ry

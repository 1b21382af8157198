#include "app/RealTimeLoop.h"

#include <thread>

#include "app/Game.h"
#include "platform/device/DesktopDevice.h"

namespace ry {

RealTimeLoop::RealTimeLoop(double minFrameSeconds)
    : minFrame_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(minFrameSeconds))),
      last_(Clock::now()) {}

bool RealTimeLoop::Step(Game& game) {
    if (minFrame_.count() > 0) std::this_thread::sleep_until(last_ + minFrame_);
    const auto now = Clock::now();
    const double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    game.Step(dt);
    return !game.backend().closeRequested() && !game.device().quitRequested();
}

}  // namespace ry

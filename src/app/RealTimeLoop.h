#pragma once
// Frames that follow the wall clock, for a person at the window (the game played, the autoplay
// demo watched): each frame gets the real time since the last one. The engine's frame clock is
// the one place that caps what a stall (a dragged window, a debugger) adds to game time, so a
// long frame never fires a burst of catch-up steps.
#include <chrono>

namespace ry {

class Game;

class RealTimeLoop {
public:
    // `minFrameSeconds`: a frame never ends sooner than this after the last one began (a
    // display without vsync would otherwise spin); 0 leaves the pace to the display.
    explicit RealTimeLoop(double minFrameSeconds = 0);

    // One frame of the game; false once the window was closed or the game asked to quit.
    bool Step(Game& game);

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration minFrame_;
    Clock::time_point last_;
};

}  // namespace ry

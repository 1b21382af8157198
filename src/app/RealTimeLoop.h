#pragma once
// Frames that follow the wall clock, for a person at the window (the game played, the autoplay
// demo watched): each frame gets the real time since the last one. The engine's frame clock is
// the one place that caps what a stall (a dragged window, a debugger) adds to game time, so a
// long frame never fires a burst of catch-up steps.
//
// The time is counted in whole milliseconds, carried from frame to frame so that nothing is
// lost: every battle is recorded with each frame's time, and a millisecond count keeps that
// record small where a frame's exact fraction of a second would fill it.
#include <chrono>
#include <cstdint>

namespace ry {

class Game;

class RealTimeLoop {
public:
    // A display without vsync would run the player's game thousands of frames a second, which
    // no eye sees and every recording pays for.
    static constexpr double kFastestFrame = 1.0 / 240.0;

    // `minFrameSeconds`: a frame never ends sooner than this after the last one began; a frame
    // is at least a millisecond whatever it says.
    explicit RealTimeLoop(double minFrameSeconds = kFastestFrame);

    // One frame of the game; false once the window was closed or the game asked to quit.
    bool Step(Game& game);

    // The frame's real seconds from the milliseconds counted: the same double whenever the
    // count is the same, so a replay's frame takes exactly the time the played one took.
    static double FrameSeconds(std::int64_t milliseconds) {
        return static_cast<double>(milliseconds) / 1000.0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::duration minFrame_;
    Clock::time_point start_;
    Clock::time_point last_;
    std::int64_t counted_ = 0;  // whole milliseconds handed to frames so far
};

}  // namespace ry

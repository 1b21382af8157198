#pragma once
// Where a run's frames come from and go to: the platform around the engine. Each backend lives
// in a folder of its own under app/backends: headless/ has no screen and no events; sdl/ turns
// SDL events into engine input and draws each frame. The game's own behaviour is the same
// under both.
#include <memory>

namespace ry {

class Game;

class Backend {
public:
    virtual ~Backend() = default;

    // Platform events since the last frame, queued as the next frame's input.
    virtual void PollInput(Game& game) = 0;
    // The engine's present hook: after the overlay step, before the end of the frame.
    virtual void Present(Game& game) = 0;
    // The player closed the window (or the platform asked the app to end).
    virtual bool closeRequested() const { return false; }
};

}  // namespace ry

#pragma once
// The backend of a run without a window (scripts, autoplay, tests): no events come in and
// nothing is drawn; every frame is the engine's alone.
#include "app/Backend.h"

namespace ry {

class HeadlessBackend : public Backend {
public:
    void PollInput(Game&) override {}
    void Present(Game&) override {}
};

}  // namespace ry

#pragma once
// What the player's hands mean for the car: keys (arrows or WASD), the on-screen touch pads
// (left and right at the left edge, gas and brake at the right) and a game controller, mixed
// into one set of driving controls. Pure, so the mapping is tested without a window.
#include <array>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/vehicle/CarDriver.h"
#include "platform/window/Window.h"

namespace ry {

struct HeldKeys {
    bool left = false, right = false, up = false, down = false;
};

enum class TouchPad { Left = 0, Right, Gas, Brake };

// The four pads in `area` of the screen (its safe area: clear of a notch and of the banner's
// strip, SafeArea::Inside), laid out against
// the 1920x1080 reference like a canvas there: the steering pads from the bottom-left corner,
// gas and brake from the bottom-right one, clear of the rocket button.
std::array<Rect, 4> TouchPads(Rect area);
// On the whole of a screen of w x h pixels.
std::array<Rect, 4> TouchPads(int w, int h);

// Keys held (set by key-down, cleared by key-up) for a key event; other keys change nothing.
void ApplyKey(HeldKeys& keys, Key key, bool down);

// The held controls (no presses: those are edges the window sees as they come). `pointers`:
// positions of the pointers held down that the UI did not take.
CarControls MapDriving(const HeldKeys& keys, const std::vector<Vec2>& pointers,
                       const ControllerState& controller, Rect area);
CarControls MapDriving(const HeldKeys& keys, const std::vector<Vec2>& pointers,
                       const ControllerState& controller, int w, int h);

}  // namespace ry

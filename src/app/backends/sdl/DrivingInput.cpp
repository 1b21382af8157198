/*
 * Turns held keys, held pointers and a game controller into one steering and one throttle value.
 * The window's key events update a HeldKeys, and once a frame MapDriving adds that to the pads the
 * pointers rest on and to the controller, then clamps the sum. The pad rectangles come from one
 * function, so the same layout serves for drawing them and for hit tests. Nothing is kept between
 * calls.
 */
#include "app/backends/sdl/DrivingInput.h"

#include <algorithm>
#include <cmath>

namespace ry {
namespace {

constexpr float kPad = 170, kMargin = 40, kGap = 24, kRocket = 192;
// Stick travel that still counts as centred.
constexpr float kDeadZone = 0.15f;

}  // namespace

// Scales by the tighter side, so the pads stay square and fit any shape of screen. On 1920x1080
// the scale is 1: the pads are 170 wide at y 870, with left at x 40, right at 234, gas at 1494 and
// brake at 1300. The result must stay in TouchPad order, because callers index it by that enum.
std::array<Rect, 4> TouchPads(Rect area) {
    const float s = std::min(area.width / 1920.0f, area.height / 1080.0f);
    const float side = kPad * s, y = area.y + area.height - (kMargin + kPad) * s;
    const float x = area.x, gasX = area.x + area.width - (kMargin + kRocket + kGap + kPad) * s;
    return {Rect{x + kMargin * s, y, side, side},
            Rect{x + (kMargin + kPad + kGap) * s, y, side, side}, Rect{gasX, y, side, side},
            Rect{gasX - (kGap + kPad) * s, y, side, side}};
}

std::array<Rect, 4> TouchPads(int w, int h) {
    return TouchPads(Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

void ApplyKey(HeldKeys& keys, Key key, bool down) {
    switch (key) {
        case Key::Left:
        case Key::A:
            keys.left = down;
            break;
        case Key::Right:
        case Key::D:
            keys.right = down;
            break;
        case Key::Up:
        case Key::W:
            keys.up = down;
            break;
        case Key::Down:
        case Key::S:
            keys.down = down;
            break;
        default:
            break;
    }
}

CarControls MapDriving(const HeldKeys& keys, const std::vector<Vec2>& pointers,
                       const ControllerState& controller, int w, int h) {
    return MapDriving(keys, pointers, controller,
                      Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

CarControls MapDriving(const HeldKeys& keys, const std::vector<Vec2>& pointers,
                       const ControllerState& controller, Rect area) {
    bool left = keys.left, right = keys.right, gas = keys.up, back = keys.down;
    const auto pads = TouchPads(area);
    for (Vec2 p : pointers) {
        left = left || pads[static_cast<int>(TouchPad::Left)].Contains(p.x, p.y);
        right = right || pads[static_cast<int>(TouchPad::Right)].Contains(p.x, p.y);
        gas = gas || pads[static_cast<int>(TouchPad::Gas)].Contains(p.x, p.y);
        back = back || pads[static_cast<int>(TouchPad::Brake)].Contains(p.x, p.y);
    }
    // Down, the brake pad and the left trigger only pull the throttle back: the car's pedals
    // brake while it rolls forward and then reverse.
    CarControls c;
    // Opposite directions held together cancel out to 0.
    c.steer = static_cast<float>(right) - static_cast<float>(left);
    c.throttle = static_cast<float>(gas) - static_cast<float>(back);
    if (controller.connected) {
        // Below the dead zone the stick adds nothing; above it the full value counts, so 0.2
        // steers by 0.2. Key and stick can add up to 1.5, hence the clamps below.
        if (std::abs(controller.steer) > kDeadZone) c.steer += controller.steer;
        c.throttle += controller.throttle - controller.brake;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    c.throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    return c;
}

}  // namespace ry

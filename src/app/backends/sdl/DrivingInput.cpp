#include "app/backends/sdl/DrivingInput.h"

#include <algorithm>
#include <cmath>

namespace ry {
namespace {

constexpr float kPad = 170, kMargin = 40, kGap = 24, kRocket = 192;
// Stick travel that still counts as centred.
constexpr float kDeadZone = 0.15f;

}  // namespace

std::array<Rect, 4> TouchPads(int w, int h) {
    return TouchPads(w, h, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

std::array<Rect, 4> TouchPads(int w, int h, Rect safe) {
    const float s = std::min(static_cast<float>(w) / 1920.0f, static_cast<float>(h) / 1080.0f);
    const float x0 = safe.x, x1 = safe.x + safe.width, y1 = safe.y + safe.height;
    const float side = kPad * s, y = y1 - (kMargin + kPad) * s;
    const float gasX = x1 - (kMargin + kRocket + kGap + kPad) * s;
    return {Rect{x0 + kMargin * s, y, side, side},
            Rect{x0 + (kMargin + kPad + kGap) * s, y, side, side}, Rect{gasX, y, side, side},
            Rect{gasX - (kGap + kPad) * s, y, side, side}};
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
    return MapDriving(keys, pointers, controller, w, h,
                      Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

CarControls MapDriving(const HeldKeys& keys, const std::vector<Vec2>& pointers,
                       const ControllerState& controller, int w, int h, Rect safe) {
    bool left = keys.left, right = keys.right, gas = keys.up, back = keys.down;
    const auto pads = TouchPads(w, h, safe);
    for (Vec2 p : pointers) {
        left = left || pads[static_cast<int>(TouchPad::Left)].Contains(p.x, p.y);
        right = right || pads[static_cast<int>(TouchPad::Right)].Contains(p.x, p.y);
        gas = gas || pads[static_cast<int>(TouchPad::Gas)].Contains(p.x, p.y);
        back = back || pads[static_cast<int>(TouchPad::Brake)].Contains(p.x, p.y);
    }
    // Down, the brake pad and the left trigger only pull the throttle back: the car's pedals
    // brake while it rolls forward and then reverse.
    CarControls c;
    c.steer = static_cast<float>(right) - static_cast<float>(left);
    c.throttle = static_cast<float>(gas) - static_cast<float>(back);
    if (controller.connected) {
        if (std::abs(controller.steer) > kDeadZone) c.steer += controller.steer;
        c.throttle += controller.throttle - controller.brake;
    }
    c.steer = std::clamp(c.steer, -1.0f, 1.0f);
    c.throttle = std::clamp(c.throttle, -1.0f, 1.0f);
    return c;
}

}  // namespace ry

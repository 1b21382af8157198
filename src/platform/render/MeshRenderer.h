#pragma once
// What makes an object visible: a mesh (by asset id) in a colour. The renderer draws every
// active, enabled one, and a soft contact shade on the ground under those that ask for one.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class MeshRenderer : public Component {
public:
    std::string mesh = "cube";  // asset id: cube, sphere, cylinder, car, ramp, ...
    Color color{};
    Vec3 size{1, 1, 1};  // mesh scale on top of the transform
    // Half width and half length of the shade, in metres along the object's right and forward
    // axes; zero for none. A car asks for one so that it reads as standing on the ground.
    Vec2 contactShade{};

    // For the eye alone, set by the scene's looks and never read by the game: an offset and a
    // turn on top of the transform where it is drawn (a pick-up bobbing, a wheel turning and
    // steering), how worn it looks (0 new .. 1 a wreck: darker and dented), and a glow drawn
    // round it in this colour (alpha 0 for none: a pick-up's shine).
    Vec3 drawOffset{};
    Quat drawTurn{};
    float bob = 0;  // metres it rises and falls, slowly, on top of the offset
    float wear = 0;
    Color glow{0, 0, 0, 0};
    // A wide piece far from the action (the yard) leaves the sun's shadow map to the arena.
    bool castsShadow = true;
};

}  // namespace ry

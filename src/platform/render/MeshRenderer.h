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
};

}  // namespace ry

#pragma once
// What makes an object visible: a mesh (by asset id) in a colour. The renderer draws every
// active, enabled one.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class MeshRenderer : public Component {
public:
    std::string mesh = "cube";  // asset id: cube, sphere, cylinder, car, ramp, ...
    Color color{};
    Vec3 size{1, 1, 1};  // mesh scale on top of the transform
};

}  // namespace ry

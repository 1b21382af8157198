#pragma once
// Something drawn on a canvas. raycastTarget: it takes pointer presses (and so blocks what
// lies behind it).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class Graphic : public Component {
public:
    Color color{};
    bool raycastTarget = true;
};

}  // namespace ry

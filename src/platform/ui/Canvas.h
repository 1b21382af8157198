#pragma once
// The root of a UI tree. Canvases draw in sortingOrder (higher on top; equal orders in
// creation order); a canvas nested under another is part of that one's hierarchy.
#include "platform/engine/Component.h"

namespace ry {

class Canvas : public Component {
public:
    int sortingOrder = 0;
    float referenceWidth = 1920;
    float referenceHeight = 1080;
};

}  // namespace ry

#pragma once
// Caps the screen resolution on devices with little memory.
#include "platform/engine/Component.h"

namespace ry {

class GraphicsManager : public Component {
public:
    // Megabytes, inclusive: a device with this much or less gets the capped resolution.
    static constexpr int kMemoryThreshold = 2048;
    static constexpr int kCappedWidth = 960;
    static constexpr int kCappedHeight = 540;

    void Start() override;
};

}  // namespace ry

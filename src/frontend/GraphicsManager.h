#pragma once
// Caps the screen resolution on devices with little memory, and says which graphics setting
// the renderer draws with: the player's choice in the store, else one that the device's
// memory can carry.
#include "platform/engine/Component.h"
#include "platform/render/GraphicsQuality.h"

namespace ry {

class GraphicsManager : public Component {
public:
    // Megabytes, inclusive: a device with this much or less gets the capped resolution.
    static constexpr int kMemoryThreshold = 2048;
    static constexpr int kCappedWidth = 960;
    static constexpr int kCappedHeight = 540;
    // Megabytes, inclusive, up to which a device with no choice stored gets Medium (above
    // it, High; at kMemoryThreshold or less, Low).
    static constexpr int kMediumMemory = 4096;

    void Start() override;

    // Read every frame by the window, so a change shows at once, in play too.
    static GraphicsQuality CurrentQuality();
    // The player's choice, stored.
    static void SetQuality(GraphicsQuality quality);
    static GraphicsQuality QualityForMemory(int megabytes);
};

}  // namespace ry

#include "frontend/GraphicsManager.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"

namespace ry {

// A small phone would struggle with its full native resolution; the cap is never lifted.
void GraphicsManager::Start() {
    Device& device = GetDevice();
    if (device.systemMemorySize() <= kMemoryThreshold)
        device.SetResolution(kCappedWidth, kCappedHeight, true);
}

}  // namespace ry

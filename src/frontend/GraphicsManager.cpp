/*
 * Sets the screen resolution once at start and answers which graphics quality to use. The cap
 * depends on memory alone, so a stored quality choice does not affect it. SetQuality and
 * CurrentQuality meet only through the preference store, with no copy kept here.
 */
#include "frontend/GraphicsManager.h"

#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

// A small phone would struggle with its full native resolution; the cap is never lifted.
void GraphicsManager::Start() {
    Device& device = GetDevice();
    if (device.systemMemorySize() <= kMemoryThreshold)
        device.SetResolution(kCappedWidth, kCappedHeight, true);
}

GraphicsQuality GraphicsManager::QualityForMemory(int megabytes) {
    if (megabytes <= kMemoryThreshold) return GraphicsQuality::Low;
    if (megabytes <= kMediumMemory) return GraphicsQuality::Medium;
    return GraphicsQuality::High;
}

GraphicsQuality GraphicsManager::CurrentQuality() {
    const int stored = Prefs().GetInt(keys::GraphicsQuality, keys::kGraphicsByDevice);
    // A stored number outside this range is never cast to the enum; the device's memory decides
    // instead.
    if (stored >= 0 && stored <= static_cast<int>(GraphicsQuality::High))
        return static_cast<GraphicsQuality>(stored);
    return QualityForMemory(GetDevice().systemMemorySize());
}

void GraphicsManager::SetQuality(GraphicsQuality quality) {
    Prefs().SetInt(keys::GraphicsQuality, static_cast<int>(quality));
}

}  // namespace ry

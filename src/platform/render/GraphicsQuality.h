#pragma once
// The player's graphics setting, as the renderer takes it: Low keeps a cheap phone at full
// speed (contact shades under the cars, no shadow map, the nearest mipmap), Medium adds the
// sun's shadows, High a finer shadow map with softer edges and smoother texture filtering.
#include <cstdint>

namespace ry {

enum class GraphicsQuality : std::uint8_t { Low = 0, Medium = 1, High = 2 };

}  // namespace ry

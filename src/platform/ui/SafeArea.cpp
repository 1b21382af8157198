#include "platform/ui/SafeArea.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace ry {

const SafeArea& SafeArea::Of(const Engine& engine) {
    return const_cast<Engine&>(engine).State<SafeArea>();
}

void SafeArea::Set(Engine& engine, SafeArea area) {
    engine.State<SafeArea>() = area;
}

Rect SafeArea::Inside(Rect screen) const {
    const float w = std::max(0.0f, screen.width - left - right);
    const float h = std::max(0.0f, screen.height - top - bottom);
    return {screen.x + std::min(left, screen.width), screen.y + std::min(top, screen.height), w, h};
}

}  // namespace ry

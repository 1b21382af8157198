#pragma once
// The screen's safe area: how far in from each edge, in pixels, a notch, rounded corners or a
// system bar may cover what is drawn. Widgets of a canvas that keeps to it (Canvas::safeArea)
// lay out inside it; the rest (a full-screen dim, a vignette) still fill the screen. The
// running engine's, zero on every edge unless the device says otherwise.
#include "platform/engine/Math.h"

namespace ry {

class Engine;

struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;

    static const SafeArea& Of(const Engine& engine);
    static void Set(Engine& engine, SafeArea area);
    // `screen` less the insets (never less than nothing).
    Rect Inside(Rect screen) const;
};

}  // namespace ry

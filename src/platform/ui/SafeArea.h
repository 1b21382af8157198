#pragma once
// The screen's safe area: how far in from each edge, in pixels, something the game does not
// draw covers the screen (the ad banner's strip, a notch, a system bar). A widget marked to
// keep to it (RectTransform::safeArea) lays out inside it, with everything under it, at the
// scale that fits the canvas's reference size there; the rest of a canvas still fills the
// screen. The running engine's, zero on every edge until something covers the screen.
#include "platform/engine/Math.h"

namespace ry {

class Engine;

struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;

    static const SafeArea& Of(const Engine& engine);
    static void Set(Engine& engine, SafeArea area);
    // `screen` less the insets (never less than nothing).
    Rect Inside(Rect screen) const;
    bool operator==(const SafeArea&) const = default;
};

}  // namespace ry

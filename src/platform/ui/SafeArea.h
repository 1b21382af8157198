#pragma once
// The screen's safe area: how far in from each edge, in pixels, something the game does not
// lay out covers the screen. Two parts: what the screen itself covers (a notch, rounded
// corners, a system bar; the device says), and inside that the strips the game keeps for its
// own overlays (the ad banner's, which the networks anchor inside the screen's safe area). A
// widget marked to keep to it (RectTransform::safeArea) lays out inside both, with everything
// under it, at the scale that fits the canvas's reference size there; the rest of a canvas (a
// full-screen dim, a vignette) still fills the screen. The running engine's, zero on every
// edge until something covers the screen.
#include "platform/engine/Math.h"

namespace ry {

class Engine;

struct SafeArea {
    float left = 0, top = 0, right = 0, bottom = 0;

    // Both parts together: what a widget that keeps to the safe area lays out inside.
    static const SafeArea& Of(const Engine& engine);
    // The screen's own insets.
    static const SafeArea& Screen(const Engine& engine);
    static void Set(Engine& engine, SafeArea screen);
    // The overlays' strips, each measured from the screen's safe area on its edge.
    static void Reserve(Engine& engine, SafeArea strips);
    // `screen` less the insets (never less than nothing).
    Rect Inside(Rect screen) const;
    bool operator==(const SafeArea&) const = default;
};

}  // namespace ry

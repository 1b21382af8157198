#pragma once
// Where a widget sits on screen: anchors and pivot as fractions of the parent rectangle,
// position and size in reference pixels.
//
// Conventions (the same as the screen's): origin top left, y down. An anchor or pivot y of 0
// is the top edge, 1 the bottom; a positive anchoredPosition.y moves down.
//
// Scaling: the canvas is laid out against its reference size (1920x1080 unless the Canvas
// says otherwise) scaled by s = min(screenW / refW, screenH / refH). The canvas always covers
// the whole screen, so in reference pixels it is screen / s: at least the reference size in
// both directions, wider on wide phones, taller on 4:3 tablets. Stretched widgets follow the
// real edges; fixed sizes and offsets scale by s, so a 1920x1080 layout is never cut off.
// A widget right under the canvas that keeps to the safe area (safeArea) is laid out, with
// everything under it, as if the safe area (SafeArea) were the screen: the same rules, the
// safe area's edges and its scale.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class GameObject;

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100, 100};
    // Right under a canvas: laid out inside the screen's safe area (SafeArea) instead of the
    // whole screen, clear of a notch and of the banner (a panel's dim still fills it).
    bool safeArea = false;

    // Resolved through the parent RectTransforms up to the canvas. A parent without a
    // RectTransform, or one carrying a Canvas, counts as the full canvas (the screen).
    Rect ScreenRect(int screenW, int screenH) const;

    // The rectangle an object occupies: its RectTransform's, or the full canvas without one.
    static Rect ScreenRectOf(const GameObject& object, int screenW, int screenH);
    // The reference-to-screen scale for the canvas above `object` (see the header comment).
    static float CanvasScale(const GameObject& object, int screenW, int screenH);
};

}  // namespace ry

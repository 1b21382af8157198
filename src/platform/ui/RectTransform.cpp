#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/SafeArea.h"

namespace ry {

namespace {

Rect FullCanvas(int screenW, int screenH) {
    return {0, 0, static_cast<float>(std::max(screenW, 0)),
            static_cast<float>(std::max(screenH, 0))};
}

// Whether the object, or the widget above it right under its canvas, keeps to the safe area.
bool InSafeArea(const GameObject& object) {
    const GameObject* top = &object;
    for (const GameObject* p = object.parent(); p && !p->GetComponent<Canvas>(); p = p->parent())
        top = p;
    if (!top->parent() || !top->parent()->GetComponent<Canvas>()) return false;
    const auto* rt = top->GetComponent<RectTransform>();
    return rt && rt->safeArea;
}

// The screen a widget lays out on: the whole of it, or its safe area.
Rect Screen(const GameObject& object, int screenW, int screenH) {
    const Rect full = FullCanvas(screenW, screenH);
    return InSafeArea(object) ? SafeArea::Of(object.engine()).Inside(full) : full;
}

// A rect transform's parent rectangle ends the walk at a canvas or at a plain object, so a
// widget under either fills from the screen's edges.
Rect ParentRect(const GameObject& object, int screenW, int screenH) {
    const GameObject* parent = object.parent();
    if (!parent || parent->GetComponent<Canvas>()) return Screen(object, screenW, screenH);
    const auto* rt = parent->GetComponent<RectTransform>();
    if (!rt) return FullCanvas(screenW, screenH);
    return rt->ScreenRect(screenW, screenH);
}

}  // namespace

float RectTransform::CanvasScale(const GameObject& object, int screenW, int screenH) {
    float refW = 1920, refH = 1080;
    if (const auto* canvas = object.GetComponentInParent<Canvas>()) {
        if (canvas->referenceWidth > 0) refW = canvas->referenceWidth;
        if (canvas->referenceHeight > 0) refH = canvas->referenceHeight;
    }
    const Rect screen = Screen(object, screenW, screenH);
    float s = std::min(screen.width / refW, screen.height / refH);
    return s > 0 ? s : 0.0f;
}

Rect RectTransform::ScreenRect(int screenW, int screenH) const {
    const GameObject& self = gameObject();
    // The canvas object itself is the screen, whatever its own fields say.
    if (self.GetComponent<Canvas>()) return FullCanvas(screenW, screenH);
    const Rect parent = ParentRect(self, screenW, screenH);
    const float s = CanvasScale(self, screenW, screenH);

    const float ax0 = parent.x + anchorMin.x * parent.width;
    const float ax1 = parent.x + anchorMax.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height;
    const float ay1 = parent.y + anchorMax.y * parent.height;

    // The parent rectangle is already in screen pixels, so only sizeDelta and anchoredPosition are
    // scaled. Equal anchors make sizeDelta the whole size; otherwise it adds to the stretched
    // span.
    const float w = (ax1 - ax0) + sizeDelta.x * s;
    const float h = (ay1 - ay0) + sizeDelta.y * s;
    // The pivot picks a point in the anchor span and the same fraction of the widget lands there:
    // centred anchors and pivot in a 1920 wide parent, with w 100, give px 960 and a left edge of
    // 910.
    const float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x * s;
    const float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y * s;
    return {px - pivot.x * w, py - pivot.y * h, w, h};
}

Rect RectTransform::ScreenRectOf(const GameObject& object, int screenW, int screenH) {
    if (const auto* rt = object.GetComponent<RectTransform>())
        return rt->ScreenRect(screenW, screenH);
    return FullCanvas(screenW, screenH);
}

}  // namespace ry

/*
 * Finds what a pointer press lands on and passes the press to it. DrawOrder flattens the enabled
 * canvases into a back-to-front list, Raycast searches that list from its end, and ClickTarget
 * climbs from the object hit to a widget. The list is rebuilt on each call, so no state is kept
 * between presses.
 */
#include "platform/ui/UIInput.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace ry::UI {

namespace {

bool HasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

void Collect(const GameObject& o, std::vector<Graphic*>& out) {
    // An inactive object drops its whole subtree, while a disabled graphic drops only itself and
    // the children are still visited.
    if (!o.activeInHierarchy()) return;
    for (auto* g : o.GetComponents<Graphic>())
        if (g->enabled()) out.push_back(g);
    for (auto* child : o.children()) Collect(*child, out);
}

}  // namespace

std::vector<Graphic*> DrawOrder(Engine& engine) {
    std::vector<Canvas*> canvases;
    // A nested canvas is left out because Collect reaches it from its root; listing it here too
    // would add its graphics twice.
    for (auto* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAbove(c->gameObject())) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<Graphic*> out;
    for (auto* c : canvases) Collect(c->gameObject(), out);
    return out;
}

GameObject* Raycast(Engine& engine, float x, float y, int screenW, int screenH) {
    auto order = DrawOrder(engine);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget) continue;
        GameObject& o = g->gameObject();
        if (RectTransform::ScreenRectOf(o, screenW, screenH).Contains(x, y)) return &o;
    }
    return nullptr;
}

Selectable* ClickTarget(Engine& engine, float x, float y, int screenW, int screenH) {
    GameObject* hit = Raycast(engine, x, y, screenW, screenH);
    // Enabled is enough to stop the climb: a widget that is not interactable is still returned, so
    // the press does not pass to an ancestor.
    for (GameObject* o = hit; o; o = o->parent())
        for (auto* s : o->GetComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool Click(Engine& engine, float x, float y, int screenW, int screenH) {
    Selectable* target = ClickTarget(engine, x, y, screenW, screenH);
    return target && target->OnPointerClick();
}

}  // namespace ry::UI

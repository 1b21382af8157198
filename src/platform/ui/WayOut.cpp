/*
 * Finds the one mark that back takes, then acts on it. Top-level canvases are walked from lowest
 * to highest sorting order, and each walk hands its best mark to the next, so the last mark that
 * counts wins. Back uses that mark alone and never falls through to one drawn beneath it.
 */
#include "platform/ui/WayOut.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"

namespace ry {
namespace {

bool HasCanvasAbove(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

bool Counts(const WayOut& mark) {
    if (!mark.enabled()) return false;
    // Enabled is enough for Run and Nothing, so a Nothing mark hides the marks drawn before it.
    if (mark.kind != WayOut::Kind::Press) return true;
    const auto* button = mark.gameObject().GetComponent<Button>();
    return button && button->IsInteractable();
}

// The last mark in draw order under `o` that counts, or `best` when none does.
WayOut* Last(GameObject& o, WayOut* best) {
    if (!o.activeInHierarchy()) return best;
    for (auto* mark : o.GetComponents<WayOut>())
        if (Counts(*mark)) best = mark;
    for (GameObject* child : o.children()) best = Last(*child, best);
    return best;
}

}  // namespace

namespace UI {

WayOut* WayOutOf(Engine& engine) {
    std::vector<Canvas*> canvases;
    for (auto* c : engine.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAbove(c->gameObject())) canvases.push_back(c);
    // Stable, so canvases with equal sorting order keep the order the engine listed them in.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    WayOut* top = nullptr;
    for (Canvas* c : canvases) top = Last(c->gameObject(), top);
    return top;
}

bool Back(Engine& engine) {
    WayOut* mark = WayOutOf(engine);
    if (!mark) return false;
    switch (mark->kind) {
        case WayOut::Kind::Press:
            // No null check here: Counts accepts a Press mark only when its object has a Button.
            return mark->gameObject().GetComponent<Button>()->Click();
        case WayOut::Kind::Run: {
            // The way out may close the panel that holds the mark.
            const std::function<void()> run = mark->run;
            if (!run) return false;
            run();
            return true;
        }
        case WayOut::Kind::Nothing:
            break;
    }
    return false;
}

}  // namespace UI
}  // namespace ry

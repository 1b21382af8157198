#pragma once
// Pointer input and draw order for the UI. Coordinates are screen pixels, origin top left.
//
// Draw order: canvases by sortingOrder (equal orders in creation order), then within a
// canvas its hierarchy depth first: a parent before its children, earlier siblings before
// later ones, and an object's graphics in component order. What draws later is on top.
// Only enabled Graphics on objects active in hierarchy under an enabled Canvas take part.
#include <vector>

namespace ry {

class Engine;
class GameObject;
class Graphic;
class Selectable;

namespace UI {

std::vector<Graphic*> DrawOrder(Engine& engine);

// The object of the topmost graphic with raycastTarget under the point, or nullptr.
GameObject* Raycast(Engine& engine, float x, float y, int screenW, int screenH);

// The widget a press at the point goes to: the nearest enabled Selectable on the hit object
// or its ancestors. Whatever takes input blocks what lies behind it, so a press on a panel
// reaches no button under the panel. Null when the press reaches no widget.
Selectable* ClickTarget(Engine& engine, float x, float y, int screenW, int screenH);

// A press at the point, on its ClickTarget. Returns whether a widget acted on it.
bool Click(Engine& engine, float x, float y, int screenW, int screenH);

}  // namespace UI
}  // namespace ry

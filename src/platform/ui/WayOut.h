#pragma once
// The way out a screen offers, as a phone's back button takes it (Escape, a controller's B):
// the scene author marks the way-out button of each panel, or a panel whose way out is not a
// button it shows (an operation of its own), or a panel that has none (back does nothing
// while it shows). Back takes the topmost mark on screen, in the UI's draw order
// (UI::DrawOrder), so a dialog's way out comes before that of the panel under it; a button's
// mark counts while the button is interactable.
#include <functional>

#include "platform/engine/Component.h"

namespace ry {

class Engine;

class WayOut : public Component {
public:
    enum class Kind {
        Press,    // presses the Button on this object
        Run,      // runs `run`
        Nothing,  // a screen with no way out: back stops here
    };
    Kind kind = Kind::Press;
    std::function<void()> run;
};

namespace UI {

// The mark back takes now: nullptr when the screen shows none.
WayOut* WayOutOf(Engine& engine);
// What back does, now: presses the marked button or runs the panel's way out. Returns whether
// anything happened.
bool Back(Engine& engine);

}  // namespace UI
}  // namespace ry

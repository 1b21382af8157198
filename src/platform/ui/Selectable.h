#pragma once
// Base of the widgets a player operates. A widget that is not interactable still takes the
// press that lands on it (it blocks what lies behind) but does nothing with it.
#include "platform/engine/Component.h"

namespace ry {

class Selectable : public Component {
public:
    bool interactable = true;
    // How the widget shows that it cannot be used: washed out, or not at all (a picture that
    // is a button only at times, like a calendar's day that is due).
    enum class Transition { ColorTint, None };
    Transition transition = Transition::ColorTint;

    // interactable, enabled and active in hierarchy.
    bool IsInteractable() const { return interactable && isActiveAndEnabled(); }

    // A pointer press released on the widget. Returns whether it did anything.
    virtual bool OnPointerClick() { return false; }
};

}  // namespace ry

#pragma once
// A push button.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace ry {

class Button : public Selectable {
public:
    UIEvent<> onClick;

    // Runs the listeners in order when the button is interactable, enabled and active in
    // hierarchy; returns whether it ran them. Listeners may remove listeners or destroy the
    // button. A throwing listener ends the click there and the exception propagates: clicks
    // arrive through the engine's input queue, whose guard reports it and goes on.
    bool Click();

    bool OnPointerClick() override { return Click(); }
};

}  // namespace ry

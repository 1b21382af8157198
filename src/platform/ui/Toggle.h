#pragma once
// An on/off switch.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace ry {

class Toggle : public Selectable {
public:
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Runs the listeners only when the state changed.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }

    // A press flips it, when interactable.
    bool OnPointerClick() override;

private:
    bool isOn_ = false;
};

}  // namespace ry

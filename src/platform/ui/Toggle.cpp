/*
 * Stores the new state before running the listeners, so isOn() already agrees with their argument.
 */
#include "platform/ui/Toggle.h"

namespace ry {

void Toggle::SetIsOn(bool value) {
    if (isOn_ == value) return;
    isOn_ = value;
    onValueChanged.Invoke(isOn_);
}

bool Toggle::OnPointerClick() {
    if (!IsInteractable()) return false;
    SetIsOn(!isOn_);
    return true;
}

}  // namespace ry

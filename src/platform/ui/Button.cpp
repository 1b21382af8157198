/*
 * Runs the click listeners, then returns without touching the button, which they may have
 * destroyed.
 */
#include "platform/ui/Button.h"

namespace ry {

bool Button::Click() {
    if (!IsInteractable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace ry

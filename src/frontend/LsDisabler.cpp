/*
 * Looks the animator up at call time, so an object without one is left alone.
 */
#include "frontend/LsDisabler.h"

#include "platform/engine/GameObject.h"
#include "platform/fx/Animator.h"

namespace ry {

void LsDisabler::DisableAnimator() {
    if (auto* animator = gameObject().GetComponent<Animator>()) animator->SetEnabled(false);
}

}  // namespace ry

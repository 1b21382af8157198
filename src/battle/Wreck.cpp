/*
 * Leaves a wreck in place while it burns, then lowers it and destroys its object.
 */
#include "battle/Wreck.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {

void Wreck::Update() {
    age_ += Time::deltaTime();
    const float sinking = sinkSeconds > 0 ? (age_ - burnSeconds) / sinkSeconds : 1.0f;
    const float sink = std::clamp(sinking, 0.0f, 1.0f) * sinkDepth;
    // Moves by the change in depth alone, so the starting height need not be stored.
    transform().SetPosition(transform().position() - Vec3::up() * (sink - sunk_));
    sunk_ = sink;
    if (sinking >= 1 && !gameObject().destroyRequested()) Destroy(&gameObject());
}

}  // namespace ry

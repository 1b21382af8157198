/*
 * Picks the live camera by scanning the engine's virtual cameras; one shared counter stamps each
 * OnEnable, so the larger stamp was enabled later and settles equal priorities.
 */
#include "platform/fx/VirtualCamera.h"

#include "platform/engine/Engine.h"

namespace ry {

void VirtualCamera::OnEnable() {
    enabledAt_ = ++enableCounter_;
}

VirtualCamera* VirtualCamera::Live(Engine& engine) {
    VirtualCamera* best = nullptr;
    for (auto* cam : engine.FindObjectsOfType<VirtualCamera>()) {
        if (!cam->isActiveAndEnabled()) continue;
        if (!best || cam->priority > best->priority ||
            (cam->priority == best->priority && cam->enabledAt_ > best->enabledAt_))
            best = cam;
    }
    return best;
}

}  // namespace ry

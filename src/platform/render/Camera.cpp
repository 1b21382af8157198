/*
 * Chooses the camera to draw through and reads its pose afresh from a transform on each call,
 * keeping no state.
 */
#include "platform/render/Camera.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/fx/VirtualCamera.h"

namespace ry {

Camera* Camera::Main(Engine& engine) {
    // Stays null when no camera is enabled, so callers must handle that.
    Camera* best = nullptr;
    for (auto* camera : engine.FindObjectsOfType<Camera>())
        if (camera->enabled() && (!best || camera->depth >= best->depth)) best = camera;
    return best;
}

CameraPose Camera::Pose() const {
    const Transform* from = &transform();
    if (followVirtualCameras)
        if (VirtualCamera* live = VirtualCamera::Live(gameObject().engine()))
            from = &live->transform();
    return {from->position(), from->rotation()};
}

}  // namespace ry

#pragma once
// What the renderer looks through. Drivers move the camera's object (the vehicle camera
// follows the player's car, a cut scene's dolly carries its own camera); a camera with
// followVirtualCameras takes the pose of the live virtual camera of a rig instead (the
// garage's shots). The renderer asks Main() once a frame: the enabled camera on an active
// object with the highest depth (the one created last among equals), so a cut scene's camera
// (a higher depth) takes over while its cut scene is shown.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class Engine;

struct CameraPose {
    Vec3 position{};
    Quat rotation{};
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 400;
    int depth = 0;
    Color backgroundColor{0.55f, 0.72f, 0.88f, 1};
    bool followVirtualCameras = false;

    static Camera* Main(Engine& engine);
    // Where the camera is this frame, after its drivers' LateUpdate.
    CameraPose Pose() const;
};

}  // namespace ry

#pragma once
// The vehicle camera: follows one car in one of six modes.
#include <array>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/CarController.h"

namespace ry {

enum class CameraMode { ThirdPerson = 0, Hood, Wheel, Fixed, Cinematic, Top };
std::string_view CameraModeName(CameraMode mode);  // "third-person", "hood", ...

class VehicleCamera : public Component {
public:
    CameraMode cameraMode = CameraMode::ThirdPerson;
    Ref<CarController> playerCar;  // the followed car
    // Third person is always available; the others may be switched off per camera.
    bool useHoodCameraMode = true;
    bool useWheelCameraMode = true;
    bool useFixedCameraMode = true;
    bool useCinematicCameraMode = true;
    bool useTopCameraMode = true;

    float distance = 7;
    float height = 2.5f;

    // The next-mode operation. It keeps its own switch counter, which starts at third person
    // and is independent of cameraMode: each call moves the counter one position on
    // (wrapping after top), skipping disabled modes, and sets the mode from it.
    void ChangeCamera();
    void SetTarget(CarController* car) { playerCar = car; }
    int cameraSwitchCount() const { return switchCount_; }
    bool IsEnabled(CameraMode mode) const;

    void LateUpdate() override;
    // Where the camera looks from and at, after this frame's LateUpdate.
    Vec3 eye() const { return eye_; }
    Vec3 lookAt() const { return lookAt_; }

private:
    int switchCount_ = 0;
    Vec3 eye_{0, 10, -10};
    Vec3 lookAt_{};
};

}  // namespace ry

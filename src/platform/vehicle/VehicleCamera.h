#pragma once
// The vehicle camera: follows one car in one of six modes. Every LateUpdate it places its own
// object's transform (position + rotation) from the followed car's pose; a renderer's camera on
// the same object only has to read that transform (and the followed body, to draw the view
// carried with the car).
#include <array>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/fx/CameraDriver.h"
#include "platform/vehicle/CarController.h"

namespace ry {

enum class CameraMode { ThirdPerson = 0, Hood, Wheel, Fixed, Cinematic, Top };
std::string_view CameraModeName(CameraMode mode);  // "third-person", "hood", ...

class VehicleCamera : public CameraDriver {
public:
    CameraMode cameraMode = CameraMode::ThirdPerson;
    Ref<CarController> playerCar;  // the followed car; SetTarget changes it
    // Third person is always available; the others may be switched off per camera.
    bool useHoodCameraMode = true;
    bool useWheelCameraMode = true;
    bool useFixedCameraMode = true;
    bool useCinematicCameraMode = true;
    bool useTopCameraMode = true;

    float distance = 7;
    float height = 2.5f;
    // How fast the chase camera closes on where it wants to be (per second; higher = stiffer).
    float chaseSmoothing = 6.0f;
    // The chase camera keeps this far off any wall between it and the car.
    float wallMargin = 0.3f;

    // The next-mode operation. It keeps its own switch counter, which starts at third person
    // and is independent of cameraMode: each call moves the counter one position on
    // (wrapping after top), skipping disabled modes, and sets the mode from it.
    void ChangeCamera();
    void SetTarget(CarController* car) {
        playerCar = car;
        followedBody = car ? &car->gameObject() : nullptr;
    }
    int cameraSwitchCount() const { return switchCount_; }
    bool IsEnabled(CameraMode mode) const;

    void LateUpdate() override;
    // Where the camera looks from and at, after this frame's LateUpdate.
    Vec3 eye() const { return eye_; }
    Vec3 lookAt() const { return lookAt_; }

private:
    Vec3 ChaseEye(Vec3 target, Vec3 desired) const;
    // The chase camera's point at `elevation` (radians) above the car, at its usual reach.
    Vec3 ChasePoint(Vec3 pos, Vec3 heading, float elevation) const;
    // The lowest angle above the car, at the chase camera's reach from `pos`, with a clear
    // line to `target`.
    float ChaseElevation(Vec3 target, Vec3 pos, Vec3 heading) const;

    int switchCount_ = 0;
    Vec3 eye_{0, 10, -10};
    Vec3 lookAt_{};
    // A new mode or a new car snaps into place instead of gliding across the arena.
    CameraMode lastMode_ = CameraMode::ThirdPerson;
    const CarController* lastCar_ = nullptr;
    float elevation_ = 0;    // the chase camera's angle above the car (radians)
    float modeSeconds_ = 0;  // game time in the current mode (the cinematic orbit's clock)
    Vec3 fixedEye_{};
};

}  // namespace ry

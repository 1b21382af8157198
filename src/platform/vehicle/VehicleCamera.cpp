#include "platform/vehicle/VehicleCamera.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

constexpr int kModeCount = 6;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kCinematicTurnRate = 20.0f;  // degrees a second around the car

}  // namespace

std::string_view CameraModeName(CameraMode mode) {
    switch (mode) {
        case CameraMode::ThirdPerson:
            return "third-person";
        case CameraMode::Hood:
            return "hood";
        case CameraMode::Wheel:
            return "wheel";
        case CameraMode::Fixed:
            return "fixed";
        case CameraMode::Cinematic:
            return "cinematic";
        case CameraMode::Top:
            return "top";
    }
    return "third-person";
}

bool VehicleCamera::IsEnabled(CameraMode mode) const {
    switch (mode) {
        case CameraMode::ThirdPerson:
            return true;
        case CameraMode::Hood:
            return useHoodCameraMode;
        case CameraMode::Wheel:
            return useWheelCameraMode;
        case CameraMode::Fixed:
            return useFixedCameraMode;
        case CameraMode::Cinematic:
            return useCinematicCameraMode;
        case CameraMode::Top:
            return useTopCameraMode;
    }
    return false;
}

void VehicleCamera::ChangeCamera() {
    // Third person cannot be switched off, so one full turn of the counter always lands.
    for (int tries = 0; tries < kModeCount; ++tries) {
        switchCount_ = (switchCount_ + 1) % kModeCount;
        if (IsEnabled(static_cast<CameraMode>(switchCount_))) break;
    }
    cameraMode = static_cast<CameraMode>(switchCount_);
}

void VehicleCamera::LateUpdate() {
    CarController* car = playerCar.get();
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 pos = t.position();
    const Vec3 fwd = t.forward();
    const Vec3 up = t.up();
    const Vec3 right = t.right();

    switch (cameraMode) {
        case CameraMode::ThirdPerson:
            eye_ = pos - fwd * distance + Vec3::up() * height;
            lookAt_ = pos + Vec3::up() * 1.0f;
            break;
        case CameraMode::Hood:
            eye_ = pos + up * 1.3f + fwd * 0.9f;
            lookAt_ = eye_ + fwd * 20.0f;
            break;
        case CameraMode::Wheel:
            eye_ = pos + right * 1.1f + up * 0.45f - fwd * 0.3f;
            lookAt_ = eye_ + fwd * 20.0f;
            break;
        case CameraMode::Fixed:
            // Stays where it stood and turns to keep the car in view.
            lookAt_ = pos;
            break;
        case CameraMode::Cinematic: {
            const float angle = static_cast<float>(Time::time) * kCinematicTurnRate * kDegToRad;
            const Vec3 around{std::sin(angle), 0, std::cos(angle)};
            eye_ = pos + around * (distance * 1.4f) + Vec3::up() * (height * 1.6f);
            lookAt_ = pos;
            break;
        }
        case CameraMode::Top:
            eye_ = pos + Vec3::up() * (distance * 3.0f);
            lookAt_ = pos;
            break;
    }
    transform().SetPosition(eye_);
    transform().LookAt(lookAt_);
}

}  // namespace ry

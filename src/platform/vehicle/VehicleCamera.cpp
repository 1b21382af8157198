#include "platform/vehicle/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

constexpr int kModeCount = 6;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
constexpr float kCinematicTurnRate = 20.0f;  // degrees a second around the car
// The fixed camera stands beside the line the car is driving, this far ahead and out, and
// takes a new stand once the car is this far from it.
constexpr float kFixedAhead = 14.0f;
constexpr float kFixedOut = 5.0f;
constexpr float kFixedHeight = 3.0f;
constexpr float kFixedRange = 35.0f;
// The chase camera's angles above the car (degrees; its rest angle stands for the first),
// tried in turn when what stands behind the car hides it.
constexpr float kChaseElevations[] = {0.0f, 35.0f, 50.0f, 65.0f};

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

Vec3 VehicleCamera::ChaseEye(Vec3 target, Vec3 desired) const {
    PhysicsWorld* world = PhysicsWorld::For(gameObject().engine());
    if (!world) return desired;
    // A sphere, not a ray: a thin ray would let the near plane graze the wall it slipped past.
    const Vec3 away = desired - target;
    const float length = away.Magnitude();
    if (length < 1e-4f) return desired;
    auto hit = world->SphereCast(target, desired, wallMargin, &playerCar->gameObject());
    if (!hit) return desired;
    return target + away * (std::max(hit->distance, 0.0f) / length);
}

Vec3 VehicleCamera::ChasePoint(Vec3 pos, Vec3 heading, float elevation) const {
    const float reach = std::hypot(distance, height);
    return pos - heading * (reach * std::cos(elevation)) +
           Vec3::up() * (reach * std::sin(elevation));
}

float VehicleCamera::ChaseElevation(Vec3 target, Vec3 pos, Vec3 heading) const {
    const float rest = std::atan2(height, distance);
    PhysicsWorld* world = PhysicsWorld::For(gameObject().engine());
    if (!world) return rest;
    for (float degrees : kChaseElevations) {
        const float e = std::max(rest, degrees * kDegToRad);
        if (!world->SphereCast(target, ChasePoint(pos, heading, e), wallMargin,
                               &playerCar->gameObject()))
            return e;
    }
    return rest;  // nothing to see over: it closes in instead
}

void VehicleCamera::LateUpdate() {
    CarController* car = playerCar.get();
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 pos = t.position();
    const Vec3 fwd = t.forward();
    const Vec3 up = t.up();
    const Vec3 right = t.right();

    const bool snap = cameraMode != lastMode_ || car != lastCar_;
    modeSeconds_ = snap ? 0.0f : modeSeconds_ + Time::deltaTime();
    lastMode_ = cameraMode;
    lastCar_ = car;
    // Along the car's heading on the ground, so a roll or a jump does not throw a camera
    // under the floor.
    Vec3 heading{fwd.x, 0, fwd.z};
    heading = heading.Magnitude() > 1e-3f ? heading.Normalized() : Vec3::forward();

    Quat rotation;
    switch (cameraMode) {
        case CameraMode::ThirdPerson: {
            // Behind the car.
            lookAt_ = pos + Vec3::up() * 1.0f;
            const float follow =
                snap ? 1.0f : 1.0f - std::exp(-chaseSmoothing * std::max(Time::deltaTime(), 0.0f));
            // Backed onto a low wall, it swings up over the car to look over the wall rather
            // than close in on the roof; the swing eases in and out like the rest of the chase.
            elevation_ += (ChaseElevation(lookAt_, pos, heading) - elevation_) * follow;
            const Vec3 desired = ChasePoint(pos, heading, elevation_);
            // The wall test runs on the smoothed point too: gliding must not carry it through one.
            eye_ = ChaseEye(lookAt_, Vec3::Lerp(eye_, desired, follow));
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        }
        case CameraMode::Hood:
            eye_ = pos + up * 1.3f + fwd * 0.9f;
            lookAt_ = eye_ + fwd * 20.0f;
            rotation = t.rotation();
            break;
        case CameraMode::Wheel:
            // Low beside the front wheel, out past the flank, so the body stays at the edge.
            eye_ = pos + right * (car->wheelTrack + 0.45f) +
                   up * (car->wheelHeight + car->wheelRadius) + fwd * (car->wheelBase * 0.8f);
            lookAt_ = eye_ + fwd * 20.0f;
            rotation = t.rotation();
            break;
        case CameraMode::Fixed:
            // A trackside camera: it stands ahead of the car and off its line, watches it
            // drive by, and moves on when the car has gone too far.
            if (snap || Vec3::Distance(fixedEye_, pos) > kFixedRange) {
                const Vec3 side = Vec3::Cross(Vec3::up(), heading);
                fixedEye_ = ChaseEye(
                    pos + Vec3::up() * 1.0f,
                    pos + heading * kFixedAhead + side * kFixedOut + Vec3::up() * kFixedHeight);
            }
            eye_ = fixedEye_;
            lookAt_ = pos;
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        case CameraMode::Cinematic: {
            const float angle = modeSeconds_ * kCinematicTurnRate * kDegToRad;
            const Vec3 around{std::sin(angle), 0, std::cos(angle)};
            lookAt_ = pos;
            eye_ = ChaseEye(pos + Vec3::up() * 1.0f,
                            pos + around * (distance * 1.4f) + Vec3::up() * (height * 1.6f));
            rotation = Quat::LookRotation(lookAt_ - eye_);
            break;
        }
        case CameraMode::Top:
            eye_ = pos + Vec3::up() * (distance * 3.0f);
            lookAt_ = pos;
            // Straight down, the car's heading at the top of the picture.
            rotation = Quat::LookRotation(Vec3{0, -1, 0}, fwd);
            break;
    }
    transform().SetPositionAndRotation(eye_, rotation);
}

}  // namespace ry

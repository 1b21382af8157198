#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

constexpr std::string_view kTargetTag = "Player";
// Until the physics drives the cars, enemies creep toward the player at a pace that shows
// motion in a headless battle without teleporting through the arena.
constexpr float kStandInSpeed = 6.0f;  // m/s
// Close enough to ram; the stand-in never drives into the target itself.
constexpr float kStopDistance = 2.0f;  // m
constexpr float kTurnRate = 120.0f;    // degrees a second
constexpr float kPi = 3.14159265358979f;
constexpr float kRadToDeg = 180.0f / kPi;

GameObject* FindTarget(const Engine& engine) {
    for (GameObject* o : engine.Objects())
        if (o->activeInHierarchy() && o->CompareTag(kTargetTag)) return o;
    return nullptr;
}

}  // namespace

void AIDriver::FixedUpdate() {
    if (!target) target = FindTarget(gameObject().engine());
    CarController* car = gameObject().GetComponent<CarController>();
    GameObject* goal = target.get();
    if (!goal || !goal->activeInHierarchy()) {
        // A hidden or destroyed player (cut scene, lost level) leaves the enemies idle.
        if (car) {
            car->throttle = 0;
            car->steer = 0;
            car->brake = true;
        }
        return;
    }

    Transform& self = transform();
    Vec3 to = goal->transform().position() - self.position();
    to.y = 0;
    const float distance = to.Magnitude();
    const bool arrived = distance <= kStopDistance;

    if (car) {
        Vec3 local = self.rotation().Inverse() * to;
        float heading = std::atan2(local.x, local.z) / kPi;  // -1..1, 0 straight ahead
        car->steer = arrived ? 0.0f : std::clamp(heading * steerGain, -1.0f, 1.0f);
        car->throttle = arrived ? 0.0f : 1.0f;
        car->brake = arrived;
    }
    if (arrived) return;

    float speed = std::min(kStandInSpeed, maxSpeed);
    if (car) speed = std::min(speed, car->maxSpeed);
    const float step =
        std::min(std::max(speed, 0.0f) * Time::fixedDeltaTime, distance - kStopDistance);
    const Vec3 direction = to / distance;
    // Turn toward the target at a car's pace, so the steering input means something while
    // it turns; the path itself heads straight for the target.
    const Vec3 facing = self.forward();
    const float yaw = std::atan2(facing.x, facing.z) * kRadToDeg;
    float turn = std::atan2(direction.x, direction.z) * kRadToDeg - yaw;
    while (turn > 180.0f) turn -= 360.0f;
    while (turn < -180.0f) turn += 360.0f;
    const float maxTurn = kTurnRate * Time::fixedDeltaTime;
    turn = std::clamp(turn, -maxTurn, maxTurn);
    self.SetRotation(Quat::AngleAxis(yaw + turn, Vec3::up()));
    self.Translate(direction * step);
}

}  // namespace ry

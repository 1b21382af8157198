/*
 * Moves its object one fixed step at a time toward the current child of the object named
 * "Waypoints", turning it halfway toward its heading each step. Start looks the parent up once;
 * without it each step returns early. Coming within reach of a child advances the index and spends
 * that step without moving, and reaching the last child destroys the object.
 */
#include "scene/WaypointRider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

constexpr double kArrivalDistance = 0.1;
constexpr float kMinTravel = 0.00001f;
constexpr float kTurnBlend = 0.5f;

}  // namespace

void WaypointRider::Start() {
    if (GameObject* parent = Find("Waypoints")) _waypoints = parent;
}

void WaypointRider::FixedUpdate() {
    handleWalkWaypoints();
}

void WaypointRider::handleWalkWaypoints() {
    if (!_waypoints) return;
    const Transform& route = _waypoints->transform();
    const int count = route.childCount();
    if (_targetWaypoint < 0 || _targetWaypoint >= count) return;

    const Vec3 target = route.GetChild(_targetWaypoint).position();
    const Vec3 delta = target - transform().position();
    const float distance = delta.Magnitude();
    // Too close to divide by the distance, the rider gets a zero direction instead of a NaN or
    // infinite one.
    const Vec3 direction = distance > kMinTravel ? delta / distance : Vec3::zero();

    // The float distance against a double threshold: a rider exactly 0.1f away is not there.
    if (static_cast<double>(distance) < kArrivalDistance) {
        if (_targetWaypoint + 1 >= count) {
            Destroy(&gameObject());
            return;
        }
        ++_targetWaypoint;
    } else {
        transform().SetPosition(transform().position() +
                                direction * movementSpeed * Time::fixedDeltaTime());
    }
    transform().SetRotation(
        Quat::Lerp(transform().rotation(), Quat::LookRotation(direction), kTurnBlend));
}

}  // namespace ry

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

constexpr std::string_view kTargetTag = "Player";
constexpr float kPi = 3.14159265358979f;
constexpr float kFeelerAngle = 28;  // degrees either side of the nose
constexpr float kFeelerHeight = 0.3f;
constexpr float kStuckSpeed = 1.0f;  // m/s
// A target behind and this close is reached sooner backwards than by a loop.
constexpr float kReverseRange = 7;

GameObject* FindTarget(const Engine& engine) {
    for (GameObject* o : engine.Objects())
        if (o->activeInHierarchy() && o->CompareTag(kTargetTag)) return o;
    return nullptr;
}

}  // namespace

void DriveAt(CarController& car, const GameObject& goal, const ChaseTuning& tuning,
             ChaseState& chase) {
    const float dt = Time::fixedDeltaTime;
    PhysicsWorld* world = PhysicsWorld::For(car.gameObject().engine());
    const auto state = world ? world->StateOf(car) : std::nullopt;
    const float speed = state ? state->forwardSpeed : 0.0f;

    if (chase.recovering > 0) {
        // Backing off a wall with the wheels turned the other way round.
        chase.recovering -= dt;
        car.throttle = -1;
        car.steer = chase.recoverSteer;
        car.brake = false;
        return;
    }

    Transform& self = car.transform();
    Vec3 aim = goal.transform().position();
    const float distance = Vec3::Distance(aim, self.position());
    if (world) {
        // Lead a moving target by the time it takes to get there.
        const float eta = distance / std::max(std::fabs(speed), 4.0f);
        aim += world->VelocityOf(goal) * (std::min(eta, 2.0f) * tuning.aggression);
    }
    Vec3 local = self.rotation().Inverse() * (aim - self.position());
    local.y = 0;
    const float heading = std::atan2(local.x, local.z) / kPi;  // -1..1, 0 straight ahead
    float steer = std::clamp(heading * tuning.steerGain, -1.0f, 1.0f);
    float throttle = 1;
    // Sharp turns at speed are taken slower, the more so the calmer the driver.
    if (std::fabs(heading) > 0.3f && speed > 8) throttle = 0.4f + 0.6f * tuning.aggression;

    if (world) {
        // Two feelers ahead: a wall on one side turns it to the other. The target is no wall.
        const float reach = tuning.lookAhead + std::max(speed, 0.0f) * 0.6f;
        const Vec3 from = self.position() + Vec3{0, kFeelerHeight, 0};
        const GameObject& goalRoot = const_cast<GameObject&>(goal).root();
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 dir = Quat::AngleAxis(side * kFeelerAngle, Vec3::up()) * self.forward();
            auto hit = world->Raycast(from, dir, reach, &car.gameObject());
            if (!hit || (hit->body && &hit->body->root() == &goalRoot)) continue;
            if (hit->normal.y > 0.7f) continue;  // floor or a ramp: drivable
            steer -= side * (1 - hit->distance / reach) * 1.5f;
        }
        steer = std::clamp(steer, -1.0f, 1.0f);

        if (std::fabs(heading) > 0.75f && distance < kReverseRange) {
            throttle = -1;
            steer = -steer;
        }
        const bool pushing = std::fabs(car.throttle) > 0.5f;
        chase.stuckFor = pushing && std::fabs(speed) < kStuckSpeed ? chase.stuckFor + dt : 0.0f;
        if (chase.stuckFor >= tuning.stuckSeconds && throttle > 0) {
            chase.stuckFor = 0;
            // Calmer drivers back off further: two cars stuck side by side must not back off
            // in step and meet side by side again.
            chase.recovering = tuning.recoverSeconds * (2 - tuning.aggression);
            chase.recoverSteer = steer >= 0 ? -1.0f : 1.0f;
        }
    }
    car.throttle = throttle;
    car.steer = steer;
    car.brake = false;
}

void AIDriver::FixedUpdate() {
    if (!target) target = FindTarget(gameObject().engine());
    CarController* car = gameObject().GetComponent<CarController>();
    if (!car) return;
    GameObject* goal = target.get();
    const PhysicsWorld* world = PhysicsWorld::For(gameObject().engine());
    if (!goal || !goal->activeInHierarchy() || (world && !world->driversOn)) {
        // A hidden or destroyed player (cut scene, lost level) leaves the enemies idle.
        car->throttle = 0;
        car->steer = 0;
        car->brake = true;
        return;
    }
    car->maxSpeed = std::min(car->maxSpeed, maxSpeed);
    ChaseTuning tuning;
    tuning.steerGain = steerGain;
    tuning.aggression = aggression;
    DriveAt(*car, *goal, tuning, chase_);
}

}  // namespace ry

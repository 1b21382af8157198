#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/Vehicles.h"

namespace ry {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kFeelerAngle = 28;  // degrees either side of the nose
constexpr float kFeelerHeight = 0.3f;
constexpr float kStuckSpeed = 1.0f;  // m/s
// A target behind and this close is reached sooner backwards than by a loop.
constexpr float kReverseRange = 7;
// Centres this close: touching, whichever way two cars meet.
constexpr float kContactRange = 5.5f;
// Below this speed any turn fits.
constexpr float kTurnCheckSpeed = 5;
constexpr float kCorneringGrip = 8;  // m/s² of sideways pull a tyre holds
constexpr float kCirclingSpeed = 3;
constexpr float kLongestReverse = 2;  // s
constexpr float kCrawlThrottle = 0.25f;
constexpr float kBrakeOverSpeed = 1.4f;

// Whether the run's AI drivers drive.
struct AIDrivers {
    bool on = true;
};

// A manoeuvre of fixed controls for `seconds`, from this step on.
void Begin(CarControls& controls, ChaseState& chase, float seconds, float throttle, float steer) {
    chase.recovering = seconds;
    chase.recoverThrottle = throttle;
    chase.recoverSteer = steer;
    controls.throttle = throttle;
    controls.steer = steer;
    controls.brake = false;
}

}  // namespace

void DriveAt(const CarController& car, const GameObject& goal, const ChaseTuning& tuning,
             ChaseState& chase, CarControls& controls) {
    const float dt = Time::fixedDeltaTime();
    PhysicsWorld* world = PhysicsWorld::For(car.gameObject().engine());
    const auto state = Vehicles::StateOf(car);
    const float speed = state ? state->forwardSpeed : 0.0f;

    if (chase.recovering > 0) {
        // Backing off (or pulling away) with the wheels turned the other way round.
        chase.recovering -= dt;
        controls.throttle = chase.recoverThrottle;
        controls.steer = chase.recoverSteer;
        controls.brake = false;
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
    bool brake = false;
    // Sharp turns at speed are taken slower, the more so the calmer the driver.
    if (std::fabs(heading) > 0.3f && speed > 8) throttle = 0.4f + 0.6f * tuning.aggression;

    if (world) {
        // A target off to the side needs a turn no tighter than the car can take at its speed;
        // too fast, a chaser circles the target for ever. It slows until the turn fits.
        const float bearing = std::fabs(heading) * kPi;
        const float aimDistance = std::hypot(local.x, local.z);
        if (bearing > 0.1f && bearing < kPi * 0.75f && speed > kTurnCheckSpeed) {
            const float radius = aimDistance / (2 * std::sin(std::min(bearing, kPi / 2)));
            const float lockNeeded =
                std::atan(2 * car.wheelBase / radius) * 180 / kPi;  // degrees at the front
            // The car has less lock at speed (CarController::SteerLock).
            const float bySteering = lockNeeded < car.maxSteer
                                         ? car.lockFadeSpeed * (car.maxSteer / lockNeeded - 1)
                                         : 0.0f;
            const float byGrip = std::sqrt(kCorneringGrip * radius);
            const float fits = std::max(std::min(bySteering, byGrip), kTurnCheckSpeed);
            if (speed > fits) {
                throttle = std::min(throttle, std::max(fits / car.maxSpeed, kCrawlThrottle));
                brake = speed > fits * kBrakeOverSpeed;
            }
        }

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

        const bool behind = std::fabs(heading) > 0.75f && distance < kReverseRange;
        chase.reversingFor = behind ? chase.reversingFor + dt : 0.0f;
        if (chase.reversingFor > kLongestReverse) {
            // A target that keeps level with a reversing car is met nose first instead.
            chase.reversingFor = 0;
            Begin(controls, chase, tuning.recoverSeconds, 1, heading >= 0 ? 1.0f : -1.0f);
            return;
        }
        if (behind) {
            throttle = -1;
            steer = -steer;
            brake = false;
        }
        // Stuck on anything, forwards or backwards: drive the other way with the other lock.
        const bool pushing = std::fabs(controls.throttle) > 0.5f;
        const bool still = std::fabs(speed) < kStuckSpeed;
        chase.stuckFor = pushing && still ? chase.stuckFor + dt : 0.0f;
        // Against the target and not closing on it fast enough to damage it: after a ram,
        // pushing it along, or grinding side by side, the two move as one, and a push is one
        // collision however long it lasts. The next hit needs a run-up.
        const Vec3 ownVelocity = state ? state->velocity : Vec3{};
        const Vec3 toGoal = (goal.transform().position() - self.position()).Normalized();
        const float closing = Vec3::Dot(ownVelocity - world->VelocityOf(goal), toGoal);
        const bool pinned = distance < kContactRange && closing < car.minCollisionForce;
        chase.pinnedFor = pinned ? chase.pinnedFor + dt : 0.0f;
        const float side = std::fabs(steer) > 0.8f && std::fabs(speed) > kCirclingSpeed
                               ? (steer > 0 ? 1.0f : -1.0f)
                               : 0.0f;
        chase.circlingFor = side != 0 && side == chase.circlingSide ? chase.circlingFor + dt : 0.0f;
        chase.circlingSide = side;
        if (chase.circlingFor >= tuning.circlingSeconds) {
            chase.circlingFor = 0;
            Begin(controls, chase, tuning.recoverSeconds * (2 - tuning.aggression), 1, 0);
            return;
        }
        const bool stuck = chase.stuckFor >= tuning.stuckSeconds;
        const bool pressed = chase.pinnedFor >= tuning.pinnedSeconds;
        if (stuck || pressed) {
            // Off the target, away from it along the car's own length: of two cars side by
            // side, the one a little ahead pulls forward and the other backs, and they part
            // whether each was pushing forwards or backwards. Stuck on anything else, the car
            // goes the other way from the one that got it stuck.
            const float ahead =
                Vec3::Dot(goal.transform().position() - self.position(), self.forward());
            const float away =
                pressed ? (ahead > 0 ? -1.0f : 1.0f) : (controls.throttle < 0 ? 1.0f : -1.0f);
            chase.stuckFor = 0;
            chase.pinnedFor = 0;
            // Calmer drivers back off further, so that two cars do not come again in step.
            Begin(controls, chase, tuning.recoverSeconds * (2 - tuning.aggression), away,
                  (steer >= 0 ? -1.0f : 1.0f) * (away < 0 ? 1.0f : -1.0f));
            return;
        }
    }
    controls.throttle = throttle;
    controls.steer = steer;
    controls.brake = brake;
}

void AIDriver::FixedUpdate() {
    Engine& engine = gameObject().engine();
    if (!target)
        if (CarController* player = PlayerCar(engine)) target = &player->gameObject();
    CarController* car = gameObject().GetComponent<CarController>();
    if (!car) return;
    if (car->driver() != this) {
        car->SetDriver(this);
        controls_ = car->controls();
    }
    GameObject* goal = target.get();
    if (!goal || !goal->activeInHierarchy() || !DriversOn(engine)) {
        // A hidden or destroyed player (cut scene, lost level) leaves the enemies idle.
        controls_.throttle = 0;
        controls_.steer = 0;
        controls_.brake = true;
        return;
    }
    car->maxSpeed = std::min(car->maxSpeed, maxSpeed);
    ChaseTuning tuning;
    tuning.steerGain = steerGain;
    tuning.aggression = aggression;
    DriveAt(*car, *goal, tuning, chase_, controls_);
}

void AIDriver::OnDestroy() {
    if (CarController* driven = car()) driven->SetDriver(nullptr);
}

CarControls AIDriver::NextControls(const CarController& /*car*/) {
    return controls_;
}

bool AIDriver::DriversOn(Engine& engine) {
    return engine.State<AIDrivers>().on;
}

void AIDriver::SetDriversOn(Engine& engine, bool on) {
    engine.State<AIDrivers>().on = on;
}

}  // namespace ry

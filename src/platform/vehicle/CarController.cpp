/*
 * Links a car and its driver from both sides, passes the driver's controls on, and routes
 * collisions to the game's hooks. The damage rule and the watcher sit in the engine's state, so
 * setting one replaces it for all of that engine's cars. A collision is judged by IsDamaging,
 * shown to the watcher, and reaches the rule only if damaging.
 */
#include "platform/vehicle/CarController.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {
namespace {

constexpr std::string_view kPlayerTag = "Player";

struct VehicleRules {
    CarController::DamageRule damage = nullptr;
    CarController::CollisionWatcher watcher = nullptr;
};

}  // namespace

CarController::DamageRule CarController::damageRule() {
    return Engine::Current().State<VehicleRules>().damage;
}

void CarController::SetDamageRule(DamageRule rule) {
    Engine::Current().State<VehicleRules>().damage = rule;
}

// Covers a car destroyed without OnDestroy; with the seat already empty, SetDriver returns at
// once.
CarController::~CarController() {
    SetDriver(nullptr);
}

void CarController::OnDestroy() {
    SetDriver(nullptr);
}

void CarController::SetDriver(CarDriver* driver) {
    if (driver_ == driver) return;
    if (driver_) driver_->car_ = nullptr;
    // Moving a driver from car A to car B must clear A's pointer too, or both cars would ask the
    // same driver for controls.
    if (driver && driver->car_) driver->car_->driver_ = nullptr;
    driver_ = driver;
    if (driver) driver->car_ = this;
}

const CarControls& CarController::TakeControls() {
    if (driver_) {
        controls_ = driver_->NextControls(*this);
    } else {
        // Nobody at the wheel: the controls hold, a press does not.
        controls_.fire = false;
        controls_.camera = false;
    }
    return controls_;
}

float CarController::SteerLock(float speed) const {
    // With maxSteer 32 and lockFadeSpeed 20, 20 m/s gives 32 / (1 + 1) = 16 degrees. The 0.1 floor
    // avoids dividing by a zero fade speed.
    return maxSteer / (1 + std::fabs(speed) / std::max(lockFadeSpeed, 0.1f));
}

bool CarController::HasAIController() const {
    return gameObject().GetComponent<AIDriver>() != nullptr;
}

bool CarController::IsDamaging(const CarCollision& c) const {
    if (!c.other || c.contactCount < 1) return false;
    if (c.relativeSpeed < minCollisionForce || !useDamage) return false;
    // A layer outside the mask's width is in no damage layer at all.
    const int layer = c.other->layer;
    if (layer < 0 || layer >= 32 || (damageLayers & (1u << layer)) == 0) return false;
    return c.impact >= minCollisionForce;
}

void CarController::SetCollisionWatcher(CollisionWatcher watcher) {
    Engine::Current().State<VehicleRules>().watcher = watcher;
}

void CarController::HandleCollision(const CarCollision& c) {
    const bool damaging = IsDamaging(c);
    if (CollisionWatcher watch = gameObject().engine().State<VehicleRules>().watcher)
        watch(*this, c, damaging);
    if (!damaging) return;
    // IsDamaging has already turned away a null `other`.
    ApplyDamageRule(*c.other);
}

void CarController::ApplyDamageRule(GameObject& other) {
    if (DamageRule rule = gameObject().engine().State<VehicleRules>().damage) rule(*this, other);
}

CarController* PlayerCar(const Engine& engine) {
    for (CarController* car : engine.FindObjectsOfType<CarController>())
        if (car->CompareTag(kPlayerTag) && !car->HasAIController() &&
            !car->gameObject().destroyRequested())
            return car;
    return nullptr;
}

}  // namespace ry

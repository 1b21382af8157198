#include "platform/vehicle/CarController.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {
namespace {

struct VehicleRules {
    CarController::DamageRule damage = nullptr;
};

}  // namespace

CarController::DamageRule CarController::damageRule() {
    return Engine::Current().State<VehicleRules>().damage;
}

void CarController::SetDamageRule(DamageRule rule) {
    Engine::Current().State<VehicleRules>().damage = rule;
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

void CarController::HandleCollision(const CarCollision& c) {
    if (!IsDamaging(c)) return;
    ApplyDamageRule(*c.other);
}

void CarController::ApplyDamageRule(GameObject& other) {
    if (DamageRule rule = gameObject().engine().State<VehicleRules>().damage) rule(*this, other);
}

}  // namespace ry

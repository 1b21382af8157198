/*
 * Filters a car's collisions and hands the damaging ones to the one static rule that all cars
 * share.
 */
#include "platform/vehicle/CarController.h"

#include "platform/engine/GameObject.h"

namespace ry {

bool CarController::HasAIController() const {
    return gameObject().GetComponent<AIDriver>() != nullptr;
}

bool CarController::IsDamaging(const CarCollision& c) const {
    if (!c.other || c.contactCount < 1) return false;
    if (c.relativeSpeed < minCollisionForce || !useDamage) return false;
    // A layer outside the mask's width is in no damage layer at all.
    const int layer = c.other->layer;
    // The range test must come first, as shifting by 32 or by a negative count is undefined.
    if (layer < 0 || layer >= 32 || (damageLayers & (1u << layer)) == 0) return false;
    // Speed alone is not enough: at threshold 4, a scrape with relative speed 10 and impact 2 does
    // no damage.
    return c.impact >= minCollisionForce;
}

void CarController::HandleCollision(const CarCollision& c) {
    if (!IsDamaging(c)) return;
    ApplyDamageRule(*c.other);
}

void CarController::ApplyDamageRule(GameObject& other) {
    if (damageRule) damageRule(*this, other);
}

}  // namespace ry

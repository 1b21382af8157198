/*
 * Installs HealthManager's damage functions through class-wide setters, so no car or rocket need
 * exist yet.
 */
#include "battle/BattleRules.h"

#include "battle/HealthManager.h"
#include "platform/vehicle/CarController.h"
#include "platform/weapon/Rocket.h"

namespace ry {

void InstallBattleRules() {
    CarController::SetDamageRule(&HealthManager::CollisionDamageRule);
    Rocket::SetExplosionRule(&HealthManager::ExplosionDamageRule);
}

}  // namespace ry

/*
 * Assigns HealthManager's static functions to one hook on CarController and one on Rocket, shared
 * by all instances.
 */
#include "battle/BattleRules.h"

#include "battle/HealthManager.h"
#include "platform/vehicle/CarController.h"
#include "platform/weapon/Rocket.h"

namespace ry {

void InstallBattleRules() {
    CarController::damageRule = &HealthManager::CollisionDamageRule;
    Rocket::explosionRule = &HealthManager::ExplosionDamageRule;
}

}  // namespace ry

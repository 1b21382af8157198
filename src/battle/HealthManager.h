#pragma once
// Health, per-hit damage, effects and the timed pick-up states of one car (player or enemy),
// on the car's root object. The two damage rules that the vehicle and weapon packages run
// live here too.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace ry {

class CarController;
class Collider;
class GameObject;
class Image;
class ParticleEffect;

class HealthManager : public Component {
public:
    int max_health = 100;
    int damage_mult = 25;
    Ref<GameObject> ExplosionParticle;
    Ref<ParticleEffect> HealParticle;
    Ref<ParticleEffect> PowerPickUp;
    Ref<ParticleEffect> ShieldPickUp;
    Ref<Image> HealthImage;
    bool hasPowerPick = false;
    bool hasShieldPick = false;
    bool hasRocketPick = false;
    Ref<GameObject> RocketLaucher;

    void TakeDamage();
    void TakePowerDamage();
    void TakeMissileDamage(int damageAmount);
    void EnemyHealth(int damageAmount);
    void DeadThisPlayer();
    void DeadThisPlayerFromMissile();
    void PlayerDamage();
    void DeadOnlyPlayer();

    void PlayerHeal();
    void PlayerPickedPower();
    void PlayerPickedSheild();
    void PlayerPickedRocket();
    void disableRocket();

    // Run by the vehicle package at the end of each damaging collision of `car`.
    static void CollisionDamageRule(CarController& car, GameObject& other);
    // Run by the weapon package for each collider in an exploding rocket's radius.
    static void ExplosionDamageRule(Collider& collider);

private:
    friend class UIController;  // the rocket button lowers a picked-up launcher after a shot

    Routine PickedPowerUp();
    Routine PickedShieldUp();
    Routine disableKeroRocketSystem();
};

}  // namespace ry

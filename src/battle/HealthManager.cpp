/*
 * Tracks a car's remaining health, which is what max_health holds, and turns hits and pick-ups
 * into changes of it. Hits arrive through the two static rules at the end, which look up the
 * HealthManager on the root object and choose a damage method. An enemy at zero is destroyed and
 * reported to GameManager as a kill; the player's car at zero is hidden and UIController is told
 * the battle is lost. Power and shield are flags that coroutines hold for a limited time.
 */
#include "battle/HealthManager.h"

#include "battle/BattleRules.h"
#include "battle/GameManager.h"
#include "battle/UIController.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/fx/Tween.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"
#include "progress/Counters.h"
#include "progress/Keys.h"

namespace ry {
namespace {

constexpr int kFullHealth = 100;
// A player holding the power pick-up, or a rocket, takes this off an enemy in one go.
constexpr int kPowerDamage = 100;
constexpr int kMissileDamage = 100;
constexpr float kPickUpSeconds = 10.0f;
constexpr float kLauncherLowerDelay = 0.75f;

void Play(const Ref<ParticleEffect>& effect) {
    if (effect) effect->Play();
}

Tween* LauncherTween(const Ref<GameObject>& launcher) {
    return launcher ? launcher->GetComponent<Tween>() : nullptr;
}

void CountKill(bool byMissile) {
    AddToInt(Prefs(), keys::KillsCount, 1);
    // Saved before GameManager is told, so the kill is stored even in a scene without one.
    Prefs().Save();
    if (auto* gm = FindObjectOfType<GameManager>()) gm->AnEnemyisDead(byMissile);
}

}  // namespace

// --- damage --------------------------------------------------------------------------------

// A car already at 0 is being removed at the end of this frame; a second hit in that frame
// must not count its kill again or end the level twice.
void HealthManager::TakeDamage() {
    if (max_health <= 0) return;
    max_health -= damage_mult;
    EnemyHealth(max_health);
    if (max_health <= 0) DeadThisPlayer();
}

void HealthManager::TakePowerDamage() {
    if (max_health <= 0) return;
    max_health -= kPowerDamage;
    EnemyHealth(max_health);
    if (max_health <= 0) DeadThisPlayer();
}

void HealthManager::TakeMissileDamage(int damageAmount) {
    if (max_health <= 0) return;
    max_health -= damageAmount;
    EnemyHealth(max_health);
    if (max_health <= 0) DeadThisPlayerFromMissile();
}

void HealthManager::EnemyHealth(int damageAmount) {
    // The argument is the health left, not the damage: 75 gives a fill of 0.75. Without the cast,
    // integer division would turn every value from 0 to 99 into 0.
    if (HealthImage) HealthImage->SetFillAmount(static_cast<float>(damageAmount) / kFullHealth);
}

void HealthManager::DeadThisPlayer() {
    Destroy(&gameObject());
    CountKill(false);
}

void HealthManager::DeadThisPlayerFromMissile() {
    // Passing true below makes GameManager skip the explosion at the player's car, the slow motion
    // and the cinematic camera.
    Destroy(&gameObject());
    CountKill(true);
}

void HealthManager::PlayerDamage() {
    // A shield blocks the whole hit, and a car already at 0 is skipped so that the loss is not
    // reported twice.
    if (hasShieldPick || max_health <= 0) return;
    max_health -= damage_mult;
    if (auto* ui = FindObjectOfType<UIController>()) ui->DecreaseHealth(max_health);
    if (max_health <= 0) DeadOnlyPlayer();
}

// The effect must leave the car's hierarchy before the car is deactivated, or it would be switched
// off along with its parent.
void HealthManager::DeadOnlyPlayer() {
    if (ExplosionParticle) {
        if (auto* boom = ExplosionParticle->GetComponent<ParticleEffect>()) boom->Play();
        // The wreck disappears; its explosion stays where it happened.
        ExplosionParticle->SetParent(nullptr, true);
    }
    gameObject().SetActive(false);
    if (auto* ui = FindObjectOfType<UIController>()) ui->BeginResult(false);
}

// --- pick-ups ------------------------------------------------------------------------------

void HealthManager::PlayerHeal() {
    // Sets the value instead of adding to it, so healing at 60 or at 100 both end at 100.
    // DecreaseHealth is given the resulting health, not a difference.
    max_health = kFullHealth;
    if (auto* ui = FindObjectOfType<UIController>()) ui->DecreaseHealth(kFullHealth);
    Play(HealParticle);
}

void HealthManager::PlayerPickedPower() {
    // A second power pick-up while one runs neither restarts nor extends it.
    if (!hasPowerPick) StartCoroutine(PickedPowerUp());
}

void HealthManager::PlayerPickedSheild() {
    if (!hasShieldPick) StartCoroutine(PickedShieldUp());
}

void HealthManager::PlayerPickedRocket() {
    // Never cleared: one rocket pick-up per car and level.
    if (hasRocketPick) return;
    hasRocketPick = true;
    if (Tween* raise = LauncherTween(RocketLaucher)) raise->Play();
    if (auto* ui = FindObjectOfType<UIController>())
        if (ui->RocketBtn) ui->RocketBtn->SetActive(true);
}

void HealthManager::disableRocket() {
    StartCoroutine(disableKeroRocketSystem());
}

Routine HealthManager::PickedPowerUp() {
    Play(PowerPickUp);
    // CollisionDamageRule reads this flag on the ramming player: while it is set, an enemy loses
    // kPowerDamage instead of its own damage_mult.
    hasPowerPick = true;
    co_await WaitForSeconds{kPickUpSeconds};
    hasPowerPick = false;
}

Routine HealthManager::PickedShieldUp() {
    Play(ShieldPickUp);
    hasShieldPick = true;
    co_await WaitForSeconds{kPickUpSeconds};
    hasShieldPick = false;
}

Routine HealthManager::disableKeroRocketSystem() {
    co_await WaitForSeconds{kLauncherLowerDelay};
    // Rewinds the same tween that PlayerPickedRocket plays to raise the launcher.
    if (Tween* lower = LauncherTween(RocketLaucher)) lower->Rewind();
}

// --- the rules the packages run --------------------------------------------------------------

void HealthManager::CollisionDamageRule(CarController& car, GameObject& other) {
    GameObject& own = car.gameObject().root();
    auto* health = own.GetComponent<HealthManager>();
    if (!health) return;
    const bool ownIsPlayer = own.CompareTag(tags::Player);
    const bool ownIsEnemy = own.CompareTag(tags::Enemy);

    if (other.CompareTag(tags::Enemy) && ownIsPlayer && !car.HasAIController()) {
        health->PlayerDamage();
    } else if (other.CompareTag(tags::Player) && ownIsEnemy) {
        if (auto* rammer = other.GetComponent<HealthManager>()) {
            if (rammer->hasPowerPick)
                health->TakePowerDamage();
            else
                health->TakeDamage();
        }
    } else if (other.CompareTag(tags::Enemy) && ownIsPlayer && car.HasAIController()) {
        health->TakeDamage();
    }
}

void HealthManager::ExplosionDamageRule(Collider& collider) {
    GameObject& root = collider.gameObject().root();
    auto* health = root.GetComponent<HealthManager>();
    // Wheels carry sphere colliders: a blast hits a car through its body, not once more per
    // wheel.
    if (!health || !root.CompareTag(tags::Enemy)) return;
    if (collider.gameObject().GetComponent<SphereCollider>()) return;
    // An enemy with 100 left drops to 0 from one hit. If a second body collider of that car is
    // reported in the same frame, the zero check in TakeMissileDamage ignores it.
    health->TakeMissileDamage(kMissileDamage);
}

}  // namespace ry

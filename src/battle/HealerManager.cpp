/*
 * Resolves whichever collider enters to its root object, where the tag and the HealthManager are
 * looked up, so any part of the car can trigger healing. Sound and vibration follow even at full
 * health.
 */
#include "battle/HealerManager.h"

#include "audio/SoundManager.h"
#include "battle/BattleRules.h"
#include "battle/HealthManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"

namespace ry {

// The zone stays: it heals again on every entry.
void HealerManager::OnTriggerEnter(Collider& other) {
    GameObject& root = other.transform().root().gameObject();
    if (!root.CompareTag(tags::Player)) return;
    if (auto* health = root.GetComponent<HealthManager>()) health->PlayerHeal();
    if (auto* sound = FindObjectOfType<SoundManager>()) sound->HealthUpClip();
    GetDevice().Vibrate();
}

}  // namespace ry

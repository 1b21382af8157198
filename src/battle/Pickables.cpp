#include "battle/Pickables.h"

#include "audio/SoundManager.h"
#include "battle/BattleRules.h"
#include "battle/HealthManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/store/PreferenceStore.h"
#include "progress/Keys.h"

namespace ry {

void Pickables::OnTriggerEnter(Collider& other) {
    GameObject& root = other.transform().root().gameObject();
    // Enemies drive through pick-ups; they stay for the player.
    if (!root.CompareTag(tags::Player)) return;
    auto* health = root.GetComponent<HealthManager>();
    auto* sound = FindObjectOfType<SoundManager>();

    if (isPower) {
        if (health) health->PlayerPickedPower();
        if (sound) sound->PowerUpClip();
        GetDevice().Vibrate();
    } else if (isShield) {
        if (health) health->PlayerPickedSheild();
        if (sound) sound->SheildUpClip();
        GetDevice().Vibrate();
    } else if (isRocket) {
        const int car = Prefs().GetInt(keys::CurrentCar, 0);
        // A car with a launcher of its own has no use for the pick-up: it just goes.
        if (Prefs().GetInt(keys::CarRocket(car), 0) != keys::kUnlockMarker) {
            if (health) health->PlayerPickedRocket();
            if (sound) sound->RocketUpClip();
            GetDevice().Vibrate();
        }
    } else if (isCrate) {
        // Paid with the next won level, whichever that is.
        Prefs().SetInt(keys::PickedCrate, keys::kFlagSet);
        if (sound) sound->SoundCrate();
        GetDevice().Vibrate();
    }
    // Taken once, whatever it was, and never back within the level.
    gameObject().SetActive(false);
}

}  // namespace ry

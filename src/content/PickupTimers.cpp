/*
 * Drives the two pick-up icons of the HUD. Start finds the icons and their bars by name below the
 * component's own object and runs LateUpdate once, so the icons are right before the first regular
 * call. LateUpdate looks up the player's car and its HealthManager afresh each time and hands Show
 * a flag and the share of time left. An icon or bar that was not found stays null and is skipped;
 * without a player car both icons hide.
 */
#include "content/PickupTimers.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "battle/HealthManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

// Searches depth first: a child, then everything below it, then the next child. Where a name
// occurs twice, the first in that order wins; parent itself is not tested.
GameObject* ChildNamed(GameObject& parent, std::string_view name) {
    for (GameObject* c : parent.children()) {
        if (c->name() == name) return c;
        if (GameObject* deeper = ChildNamed(*c, name)) return deeper;
    }
    return nullptr;
}

Image* ImageNamed(GameObject& parent, std::string_view name) {
    GameObject* o = ChildNamed(parent, name);
    return o ? o->GetComponent<Image>() : nullptr;
}

// What is left of a pick-up's time, 0..1, from the effect that shows it on the car.
float Left(const ParticleEffect* effect) {
    // A missing, stopped or zero-length effect counts as run out, which also keeps the division
    // below from dividing by zero. After 7.5 of 10 seconds the result is 0.25.
    if (!effect || !effect->isPlaying() || effect->duration <= 0) return 0;
    return std::clamp(1 - static_cast<float>(effect->elapsed()) / effect->duration, 0.0f, 1.0f);
}

void Show(GameObject* icon, Image* bar, bool on, float left) {
    if (!icon) return;
    // This runs on every LateUpdate, so the object is switched only when its state really changes.
    if (icon->activeSelf() != on) icon->SetActive(on);
    if (!on || !bar) return;
    bar->SetFillAmount(left);
    // The last two seconds blink.
    const bool blink = left < 0.2f && std::fmod(Time::unscaledTime(), 0.4) < 0.2;
    // Full alpha is written back whenever the bar is not dimmed, so a pick-up renewed in mid-blink
    // does not stay faint. The rhythm follows unscaled time: 0.2 seconds dim, 0.2 seconds full.
    bar->color.a = blink ? 0.35f : 1.0f;
}

}  // namespace

void PickupTimers::Start() {
    shield_ = ChildNamed(gameObject(), "ShieldTimer");
    power_ = ChildNamed(gameObject(), "PowerTimer");
    shieldTime_ = ImageNamed(gameObject(), "ShieldTime");
    powerTime_ = ImageNamed(gameObject(), "PowerTime");
    LateUpdate();
}

void PickupTimers::LateUpdate() {
    const CarController* car = PlayerCar(gameObject().engine());
    const HealthManager* health = car ? car->gameObject().GetComponent<HealthManager>() : nullptr;
    const bool shield = health && health->hasShieldPick;
    const bool power = health && health->hasPowerPick;
    Show(shield_, shieldTime_, shield, shield ? Left(health->ShieldPickUp.get()) : 0);
    Show(power_, powerTime_, power, power ? Left(health->PowerPickUp.get()) : 0);
}

}  // namespace ry

/*
 * Drives a car by itself: each fixed step it finds the nearest enemy, chooses between chasing it,
 * healing and collecting, and turns that goal into an intent. The intent waits in a queue for the
 * skill's reaction time, gets some steering noise and becomes the controls the car reads through
 * NextControls; a due shot is fired through the UIController. The chance decisions and the noise
 * share one seeded generator, so adding, dropping or reordering a draw changes the later ones.
 */
#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/HealerManager.h"
#include "battle/HealthManager.h"
#include "battle/Pickables.h"
#include "battle/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

// Fires only at an enemy nearly straight ahead and in rocket range.
constexpr float kFireRange = 35;
// HasShot divides the angle by pi, so 0.08 means 0.08 x 180 = 14.4 degrees to either side.
constexpr float kFireCone = 0.08f;  // of a half turn

// A pick-up is worth a detour this close; health this low sends it to a heal pad; an errand
// that has not got there in this long is given up (something is in the way).
constexpr float kPickupReach = 20;
constexpr int kLowHealth = 35;
constexpr int kFullHealth = 100;
constexpr float kErrandSeconds = 8;

float Distance(const GameObject& a, const GameObject& b) {
    return Vec3::Distance(a.transform().position(), b.transform().position());
}

}  // namespace

void AutoPilot::Play(BotSkill skill, std::uint32_t seed) {
    skill_ = skill;
    traits_ = TraitsOf(skill);
    random_.seed(seed);
}

void AutoPilot::FixedUpdate() {
    CarController* car = gameObject().GetComponent<CarController>();
    if (!car) return;
    if (car->driver() != this) {
        car->SetDriver(this);
        controls_ = car->controls();
        intent_ = controls_;
    }
    const float dt = Time::fixedDeltaTime();
    // intent_ carries over from step to step, so fire is cleared here or one shot would be
    // repeated.
    intent_.fire = false;
    GameObject* enemy = Target();
    if (!enemy) {
        goal_ = nullptr;
        intent_.throttle = 0;
        intent_.brake = true;
    } else {
        GameObject* goal = ChooseGoal(gameObject().GetComponent<HealthManager>(), *enemy);
        goal_ = goal;
        ChaseTuning tuning;
        tuning.aggression = 0.9f;
        tuning.steerGain = 3;
        DriveAt(*car, *goal, tuning, chase_, intent_);
        sinceShot_ += dt;
        if (HasShot(*enemy) && TakesShot(*enemy)) {
            sinceShot_ = 0;
            intent_.fire = true;
        }
        // Asked again because a shot has just reset sinceShot_. The stored answer tells TakesShot
        // at the next step whether the opening is still the same one.
        shotOpen_ = HasShot(*enemy);
    }

    // What it meant a reaction ago is what its hands do now; before that they hold the wheel
    // as they found it.
    reacting_.push_back(intent_);
    // For example, 0.3 s at a 0.02 s step gives a lag of 15: the sixteenth push makes the queue
    // longer than that, and from then on each step pops the intent of 15 steps before.
    const auto lag = static_cast<std::size_t>(std::lround(traits_.reactionSeconds / dt));
    CarControls acted = controls_;
    acted.fire = false;
    if (reacting_.size() > lag) {
        acted = reacting_.front();
        reacting_.pop_front();
    }
    if (traits_.steerNoise > 0) acted.steer = std::clamp(acted.steer + Wander(dt), -1.0f, 1.0f);
    if (acted.fire) {
        // The rocket it saw a reaction ago may be gone by the time it presses.
        if (UIController* ui = RocketInHand())
            ui->ShootRocket();
        else
            acted.fire = false;
    }
    controls_ = acted;
}

void AutoPilot::OnDestroy() {
    if (CarController* driven = car()) driven->SetDriver(nullptr);
}

CarControls AutoPilot::NextControls(const CarController& /*car*/) {
    return controls_;
}

GameObject* AutoPilot::Target() const {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (CarController* c : gameObject().engine().FindObjectsOfType<CarController>()) {
        GameObject& o = c->gameObject();
        if (!o.CompareTag("Enemy") || o.destroyRequested()) continue;
        const float d = Distance(o, gameObject());
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    return best;
}

UIController* AutoPilot::RocketInHand() const {
    UIController* ui = gameObject().engine().FindObjectOfType<UIController>();
    return ui && ui->RocketBtn && ui->RocketBtn->activeInHierarchy() ? ui : nullptr;
}

bool AutoPilot::HasShot(const GameObject& enemy) const {
    if (!RocketInHand() || sinceShot_ < kFireEvery) return false;
    const Vec3 to = enemy.transform().position() - transform().position();
    // Undoing the car's rotation puts ahead on z and sideways on x. An enemy 2 aside and 10 ahead
    // gives about 0.063 and passes; 3 aside gives about 0.093 and does not.
    const Vec3 local = transform().rotation().Inverse() * to;
    const float heading = std::atan2(local.x, local.z) / 3.14159265f;
    return to.Magnitude() < kFireRange && std::fabs(heading) < kFireCone;
}

bool AutoPilot::TakesShot(const GameObject& /*enemy*/) {
    // One draw per opening, kept until it closes. Drawn at every step, even a 0.1 chance would
    // come up within 50 steps about 99 times in 100.
    if (!shotOpen_) takesShot_ = Chance(traits_.rocketChance);
    return takesShot_;
}

GameObject* AutoPilot::ChooseGoal(const HealthManager* health, GameObject& enemy) {
    const float dt = Time::fixedDeltaTime();
    const bool low = health && health->max_health <= kLowHealth;
    if (!low) {
        lowDecided_ = false;
        healing_ = false;
    } else if (!lowDecided_) {
        // Healing is decided once per spell of low health, so an errand given up below is not
        // retried until health has risen above kLowHealth.
        lowDecided_ = true;
        healing_ = NearestHealer() && Chance(traits_.pickupChance);
        onErrandFor_ = 0;
    }
    if (healing_) {
        GameObject* healer = NearestHealer();
        onErrandFor_ += dt;
        if (healer && onErrandFor_ < kErrandSeconds) return healer;
        healing_ = false;
    }

    GameObject* pickup = WantedPickup(health);
    if (!pickup) return &enemy;
    // goal_ still holds last step's goal here, as FixedUpdate stores the new one after this
    // returns; a different pick-up restarts the clock.
    onErrandFor_ = pickup == goal_.get() ? onErrandFor_ + dt : 0;
    if (onErrandFor_ < kErrandSeconds) return pickup;
    // A pick-up not reached in time is marked as refused, so WantedPickup passes over it from the
    // next step on.
    for (auto& [seen, takes] : pickups_)
        if (seen.get() == pickup) takes = false;
    return &enemy;
}

GameObject* AutoPilot::WantedPickup(const HealthManager* health) {
    const bool rocket = RocketInHand() || (health && health->hasRocketPick);
    GameObject* best = nullptr;
    float bestDistance = kPickupReach;
    for (Pickables* p : gameObject().engine().FindObjectsOfType<Pickables>()) {
        GameObject& o = p->gameObject();
        if (!o.activeInHierarchy()) continue;
        const bool worth = p->isCrate || (p->isPower && !(health && health->hasPowerPick)) ||
                           (p->isShield && !(health && health->hasShieldPick)) ||
                           (p->isRocket && !rocket);
        const float d = Distance(o, gameObject());
        if (!worth || d >= bestDistance) continue;
        auto known = std::find_if(pickups_.begin(), pickups_.end(),
                                  [&](const auto& seen) { return seen.first.get() == &o; });
        if (known == pickups_.end()) {
            // Each pick-up is drawn for once and the answer kept, or a refused one would be drawn
            // again every step until accepted.
            pickups_.emplace_back(Ref<GameObject>(&o), Chance(traits_.pickupChance));
            known = pickups_.end() - 1;
        }
        if (!known->second) continue;
        best = &o;
        bestDistance = d;
    }
    return best;
}

GameObject* AutoPilot::NearestHealer() const {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (HealerManager* h : gameObject().engine().FindObjectsOfType<HealerManager>()) {
        GameObject& o = h->gameObject();
        if (!o.activeInHierarchy()) continue;
        const float d = Distance(o, gameObject());
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    return best;
}

float AutoPilot::Wander(float dt) {
    wanderAt_ += dt;
    // Each leg starts from the last target, so the noise drifts without jumps. With steerNoise
    // 0.2, a draw of 0.75 gives a target of 0.1. noiseSeconds must be above zero, as t divides by
    // it.
    if (wanderAt_ >= traits_.noiseSeconds) {
        wanderAt_ = 0;
        wanderFrom_ = wanderTo_;
        wanderTo_ = (Uniform() * 2 - 1) * traits_.steerNoise;
    }
    const float t = wanderAt_ / traits_.noiseSeconds;
    return wanderFrom_ + (wanderTo_ - wanderFrom_) * t;
}

bool AutoPilot::Chance(float share) {
    // The sure cases use up no random number.
    if (share >= 1) return true;
    if (share <= 0) return false;
    return Uniform() < share;
}

float AutoPilot::Uniform() {
    // 24 bits: the same on every standard library, which a distribution would not be.
    return static_cast<float>(random_() >> 8) / 16777216.0f;
}

}  // namespace ry

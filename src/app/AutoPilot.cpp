#include "app/AutoPilot.h"

#include <cmath>
#include <limits>

#include "battle/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace ry {
namespace {

// Fires only at an enemy nearly straight ahead and in rocket range.
constexpr float kFireRange = 35;
constexpr float kFireCone = 0.08f;  // of a half turn

}  // namespace

void AutoPilot::FixedUpdate() {
    CarController* car = gameObject().GetComponent<CarController>();
    if (!car) return;
    if (car->driver() != this) {
        car->SetDriver(this);
        controls_ = car->controls();
    }
    controls_.fire = false;
    GameObject* enemy = Target();
    if (!enemy) {
        controls_.throttle = 0;
        controls_.brake = true;
        return;
    }
    ChaseTuning tuning;
    tuning.aggression = 0.9f;
    tuning.steerGain = 3;
    DriveAt(*car, *enemy, tuning, chase_, controls_);
    sinceShot_ += Time::fixedDeltaTime();
    if (!HasShot(*enemy)) return;
    sinceShot_ = 0;
    controls_.fire = true;
    RocketInHand()->ShootRocket();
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
        const float d = Vec3::Distance(o.transform().position(), transform().position());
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
    const Vec3 local = transform().rotation().Inverse() * to;
    const float heading = std::atan2(local.x, local.z) / 3.14159265f;
    return to.Magnitude() < kFireRange && std::fabs(heading) < kFireCone;
}

}  // namespace ry

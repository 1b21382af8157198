/*
 * Plays a battle as a thumb would: the enemies' chase logic gives continuous controls towards the
 * nearest enemy, and these are reduced to at most one steering pad and one pedal pad a frame.
 * Chase state and steering remainder live on in the pilot between frames, so one pilot should
 * serve a whole battle.
 */
#include "app/backends/sdl/TouchPilot.h"

#include <algorithm>
#include <limits>

#include "battle/UIController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ry {
namespace {

// Throttle within this distance of zero holds neither pedal.
constexpr float kPedal = 0.1f;

GameObject* NearestEnemy(const Engine& engine, const GameObject& car) {
    GameObject* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (CarController* c : engine.FindObjectsOfType<CarController>()) {
        GameObject& o = c->gameObject();
        // Enemies already marked for destruction are passed over, so the pilot turns to the next
        // one at once.
        if (!o.CompareTag("Enemy") || o.destroyRequested()) continue;
        const float d = Vec3::Distance(o.transform().position(), car.transform().position());
        if (d < bestDistance) {
            bestDistance = d;
            best = &o;
        }
    }
    return best;
}

}  // namespace

PadHold PadsFor(const CarControls& controls, float& carry) {
    PadHold hold;
    // With a steady 0.5 the remainder goes 0.5 (hold right, leaving -0.5), 0 (no pad), 0.5 (right
    // again): the pad is held every other frame. It stays between -0.5 and 0.5.
    carry += std::clamp(controls.steer, -1.0f, 1.0f);
    if (carry >= 0.5f) {
        carry -= 1;
        hold.steer = TouchPad::Right;
    } else if (carry <= -0.5f) {
        carry += 1;
        hold.steer = TouchPad::Left;
    }
    if (controls.brake || controls.throttle < -kPedal)
        hold.pedal = TouchPad::Brake;
    else if (controls.throttle > kPedal)
        hold.pedal = TouchPad::Gas;
    return hold;
}

PadHold TouchPilot::Decide(const Engine& engine) {
    const CarController* car = PlayerCar(engine);
    if (!car) return {};
    const GameObject* enemy = NearestEnemy(engine, car->gameObject());
    if (!enemy) return {};
    ChaseTuning tuning;
    tuning.aggression = 0.9f;
    tuning.steerGain = 3;
    // Starts from the car's present controls, which DriveAt then changes in place.
    CarControls controls = car->controls();
    DriveAt(*car, *enemy, tuning, chase_, controls);
    // The brake pad brakes and never reverses: where the AI would back away, a thumb drives
    // out forwards, turning the other way.
    if (controls.throttle < 0 && !controls.brake) {
        controls.throttle = 1;
        controls.steer = controls.steer > 0 ? -1.0f : 1.0f;
    }
    return PadsFor(controls, carry_);
}

std::optional<const char*> BattleResult(const Engine& engine) {
    const UIController* ui = engine.FindObjectOfType<UIController>();
    if (!ui) return std::nullopt;
    // A win with a crate picked up on the way shows the treasure first.
    for (const Ref<GameObject>& won : {ui->LevelCompletePanel, ui->TreasireCompletePanel})
        if (won && won->activeInHierarchy()) return "won";
    if (ui->LevelFailPanel && ui->LevelFailPanel->activeInHierarchy()) return "lost";
    return std::nullopt;
}

}  // namespace ry

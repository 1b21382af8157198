#pragma once
// The autoplay bot at the wheel of the player's car: it hunts the nearest enemy with the same
// driving as the enemies' AI, and fires when it holds a rocket and has a shot. It is the car's
// driver from its first fixed step on.
#include "platform/engine/Component.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class GameObject;
class UIController;

class AutoPilot : public Component, public CarDriver {
public:
    void FixedUpdate() override;
    void OnDestroy() override;
    CarControls NextControls(const CarController& car) override;
    // What it hands its car at the next step.
    const CarControls& controls() const { return controls_; }

    // The enemy it hunts: the nearest enemy car that is not on its way out.
    GameObject* Target() const;
    // Whether it fires at `enemy` now: the battle's rocket button is up (a rocket in hand), the
    // last shot is a while ago, and the enemy is nearly straight ahead within rocket range.
    bool HasShot(const GameObject& enemy) const;

private:
    static constexpr float kFireEvery = 1;  // s between shots at the most

    // The battle's UI while it shows the rocket button.
    UIController* RocketInHand() const;

    CarControls controls_;
    ChaseState chase_;
    float sinceShot_ = kFireEvery;
};

}  // namespace ry

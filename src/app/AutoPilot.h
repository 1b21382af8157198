#pragma once
// The autoplay bot at the wheel of the player's car: it hunts the nearest enemy with the same
// driving as the enemies' AI, fires when it holds a rocket and has a shot, and goes for the
// pick-ups and heal pads worth having, each as often as its skill says (BotSkill.h). It is the
// car's driver from its first fixed step on.
//
// Its own random draws (its hands, its choices) come from a generator of its own, seeded when
// it takes the wheel, so the battle's draws (the enemies' spawns) are the same whoever drives
// and a run repeats from its seed.
#include <cstdint>
#include <deque>
#include <random>
#include <utility>
#include <vector>

#include "app/BotSkill.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class GameObject;
class HealthManager;
class UIController;

class AutoPilot : public Component, public CarDriver {
public:
    // Before its first step; without it the bot plays as the expert.
    void Play(BotSkill skill, std::uint32_t seed);
    BotSkill skill() const { return skill_; }

    void FixedUpdate() override;
    void OnDestroy() override;
    CarControls NextControls(const CarController& car) override;
    // What it hands its car at the next step.
    const CarControls& controls() const { return controls_; }

    // The enemy it hunts: the nearest enemy car that is not on its way out.
    GameObject* Target() const;
    // What it drives at: the enemy it hunts, or the pick-up or heal pad it has gone for.
    GameObject* Goal() const { return goal_.get(); }
    // Whether a shot at `enemy` is there: the battle's rocket button is up (a rocket in hand),
    // the last shot is a while ago, and the enemy is nearly straight ahead within rocket range.
    bool HasShot(const GameObject& enemy) const;

private:
    static constexpr float kFireEvery = 1;  // s between shots at the most

    // The battle's UI while it shows the rocket button.
    UIController* RocketInHand() const;
    // This step's errand: a heal pad when it runs low and goes to heal, else the nearest
    // pick-up worth having within reach that it chose to take, else the enemy.
    GameObject* ChooseGoal(const HealthManager* health, GameObject& enemy);
    GameObject* WantedPickup(const HealthManager* health);
    GameObject* NearestHealer() const;
    // Whether it takes the shot there is; asked once for each shot that opens.
    bool TakesShot(const GameObject& enemy);
    // Where its hands have strayed to by now, of full lock.
    float Wander(float dt);
    bool Chance(float share);
    float Uniform();

    BotSkill skill_ = BotSkill::Expert;
    BotSkillTraits traits_ = TraitsOf(BotSkill::Expert);
    std::mt19937 random_;

    CarControls controls_;
    // What it means to do this step; its car gets it a reaction later.
    CarControls intent_;
    std::deque<CarControls> reacting_;
    ChaseState chase_;
    float sinceShot_ = kFireEvery;
    bool shotOpen_ = false;
    bool takesShot_ = false;

    // Its hands drift from one stray to the next over each stray's seconds.
    float wanderFrom_ = 0, wanderTo_ = 0, wanderAt_ = 0;

    Ref<GameObject> goal_;
    float onErrandFor_ = 0;
    bool lowDecided_ = false;
    bool healing_ = false;
    // Each pick-up it came near, and whether it chose to take it.
    std::vector<std::pair<Ref<GameObject>, bool>> pickups_;
};

}  // namespace ry

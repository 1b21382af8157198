#pragma once
// The vehicle package's car: driving input, the AI driver, and the collision handling that
// ends, for damaging collisions, in the game's damage rule.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace ry {

class GameObject;

// One collision of a car as the physics reports it.
struct CarCollision {
    GameObject* other = nullptr;  // the object of the other body
    int contactCount = 1;
    float relativeSpeed = 0;  // m/s
    float impact = 0;         // the impulse component along the contact normal
};

// Drives an enemy car toward its target. Its presence on a car root is what makes the car
// AI-driven for the damage rule.
class AIDriver : public Component {
public:
    Ref<GameObject> target;  // found by tag "Player" when empty
    float maxSpeed = 14;     // m/s
    float steerGain = 2.5f;

    void FixedUpdate() override;
};

class CarController : public Component {
public:
    // The game's rule, run at the end of the handling of each damaging collision of this car.
    using DamageRule = void (*)(CarController& self, GameObject& other);
    static inline DamageRule damageRule = nullptr;

    bool useDamage = true;
    float minCollisionForce = 4;  // below this relative speed or impact nothing is damaged
    unsigned damageLayers = ~0u;  // bit per layer of the other object

    // Driving input, -1..1; the physics applies it each fixed step.
    float throttle = 0;
    float steer = 0;
    bool brake = false;
    float maxSpeed = 18;  // m/s
    float mass = 1200;

    bool HasAIController() const;
    bool IsDamaging(const CarCollision& c) const;
    // The package's handling of one collision: for a damaging one it ends with the rule.
    void HandleCollision(const CarCollision& c);
    // Only the rule, as at the end of a damaging collision with `other`.
    void ApplyDamageRule(GameObject& other);
};

}  // namespace ry

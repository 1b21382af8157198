#pragma once
// The vehicle package's car: its driver seat, its tuning, the AI driver, and the collision
// handling that ends, for damaging collisions, in the game's damage rule.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/BodyExtension.h"
#include "platform/vehicle/CarDriver.h"

namespace ry {

class Engine;
class GameObject;

// One collision of a car as the physics reports it.
using CarCollision = BodyCollision;

// How a driver chases: the AI driver's settings, and the autoplay bot's.
struct ChaseTuning {
    float steerGain = 2.5f;
    // 0..1: how far ahead of a moving target it aims, and how little it slows for corners.
    float aggression = 0.5f;
    float lookAhead = 6;        // m of wall feelers, more with speed
    float stuckSeconds = 1.2f;  // pushing without moving this long: back off
    float recoverSeconds = 1.0f;
    // Against the target this long without closing on it fast enough to damage it: back off
    // and come again, for a new hit, rather than pushing (a push is one collision however long
    // it lasts).
    float pinnedSeconds = 0.6f;
    // Circling at full lock this long (two cars on each other's tail): pull out straight and
    // turn in again.
    float circlingSeconds = 4;
};

struct ChaseState {
    float stuckFor = 0;
    float pinnedFor = 0;
    float circlingFor = 0;
    float circlingSide = 0;
    float reversingFor = 0;
    float recovering = 0;
    float recoverSteer = 1;
    float recoverThrottle = -1;
};

class CarController;

// One fixed step of driving `car` at `goal`: `controls` are the driver's own, as it last left
// them, and come out as this step's. The arena is seen only through the physics world's
// queries, and nothing is faster than the car can go.
void DriveAt(const CarController& car, const GameObject& goal, const ChaseTuning& tuning,
             ChaseState& state, CarControls& controls);

// Drives an enemy car at its target: the driver of the car it sits on. Its presence on a car
// root is what makes the car AI-driven for the damage rule.
class AIDriver : public Component, public CarDriver {
public:
    Ref<GameObject> target;  // the player's car when empty
    float maxSpeed = 14;     // m/s; the car's own top speed caps it too
    float steerGain = 2.5f;
    float aggression = 0.5f;

    void FixedUpdate() override;
    void OnDestroy() override;
    CarControls NextControls(const CarController& car) override;
    // What it hands its car at the next step.
    const CarControls& controls() const { return controls_; }

    // Whether AI drivers drive in this run (a script's `ai off` parks them, those spawned
    // later too, for the rest of the run).
    static bool DriversOn(Engine& engine);
    static void SetDriversOn(Engine& engine, bool on);

private:
    ChaseState chase_;
    CarControls controls_;
};

class CarController : public Component {
public:
    // The game's rule, run at the end of the handling of each damaging collision of this car.
    // It belongs to the running engine (the battle scene installs it as it is built).
    using DamageRule = void (*)(CarController& self, GameObject& other);
    static DamageRule damageRule();
    static void SetDamageRule(DamageRule rule);
    // Hears every collision the package handles, damaging or not, before it is handled: for
    // what the player sees and hears of it (sparks, a shake, a thud), never for the game.
    using CollisionWatcher = void (*)(CarController& self, const CarCollision& c, bool damaging);
    static void SetCollisionWatcher(CollisionWatcher watcher);

    bool useDamage = true;
    float minCollisionForce = 4;  // below this relative speed or impact nothing is damaged
    unsigned damageLayers = ~0u;  // bit per layer of the other object

    ~CarController() override;
    void OnDestroy() override;

    // The car's one driver, or none (its controls then hold as they are). Seating a driver
    // unseats the one before, and takes the driver out of the car it drove.
    void SetDriver(CarDriver* driver);
    CarDriver* driver() const { return driver_; }
    // What the car drives with: what its driver handed it at its last fixed step.
    const CarControls& controls() const { return controls_; }
    // The car's vehicle takes this step's controls: asked of the driver, once a step.
    const CarControls& TakeControls();

    // Tuning, per car from content. The body's mass and shape sit on its collider.
    float maxSpeed = 18;       // m/s; the engine stops pushing above it
    float engineForce = 9000;  // N at the driven wheels
    float brakeForce = 120;    // per wheel, Bullet's units
    float grip = 2.2f;         // tyre friction slip: how hard a corner holds
    // The rear tyres' grip for the front's 1: above 1 the tail follows the nose through a
    // corner, below it the tail comes round.
    float rearGrip = 1;
    // Degrees the tail may slide out at the most, measured at the rear axle: a slide past it
    // is caught before it becomes a spin.
    float maxSlide = 90;
    float maxSteer = 32;  // degrees at full lock, standing
    // Less lock the faster the car goes, as a driver would give: at this speed (m/s) half the
    // standing lock.
    float lockFadeSpeed = 20;
    float suspensionStiffness = 28;
    float suspensionDamping = 4.2f;
    float suspensionCompression = 2.6f;
    float suspensionRestLength = 0.35f;
    float rollInfluence = 0.08f;     // how much cornering tips the body
    float centerOfMassDrop = 0.45f;  // below the body's middle: cars roll back onto their wheels
    // Wheel places in the car's space: half track, half base, height of the hub at rest.
    float wheelRadius = 0.4f;
    float wheelTrack = 0.9f;
    float wheelBase = 1.3f;
    float wheelHeight = -0.3f;
    // A car on its side or roof this long is set back on its wheels.
    float selfRightSeconds = 3;

    // Degrees of lock at full steer at `speed` (m/s, either way).
    float SteerLock(float speed) const;

    bool HasAIController() const;
    bool IsDamaging(const CarCollision& c) const;
    // The package's handling of one collision: for a damaging one it ends with the rule.
    void HandleCollision(const CarCollision& c);
    // Only the rule, as at the end of a damaging collision with `other`.
    void ApplyDamageRule(GameObject& other);

private:
    CarDriver* driver_ = nullptr;
    CarControls controls_;
};

// The player's car: the first active car tagged "Player" that no AI drives and that is not on
// its way out; null when there is none (the menu, a cut scene, a wreck).
CarController* PlayerCar(const Engine& engine);

}  // namespace ry

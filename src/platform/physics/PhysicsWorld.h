#pragma once
// The physics service: beside the store and the device, one per engine. It keeps one Bullet
// world for the scene that is loaded (the world is made fresh when the first collider of a
// scene joins and dropped when the last one leaves), steps it once per fixed step, and after
// the step hands the game what happened: trigger entries through the engine, damaging
// collisions to the cars. Nothing of the game runs inside Bullet; no Bullet type shows here.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"

namespace ry {

class CarController;
class Collider;
class Engine;
class GameObject;

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* body = nullptr;  // the object the hit body belongs to
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
};

// What the world knows of one car, for drivers and tests.
struct CarState {
    Vec3 velocity{};
    float forwardSpeed = 0;  // m/s along the car's forward axis
    int wheelsOnGround = 0;
    float upsideDownSeconds = 0;
};

class PhysicsWorld : public EngineSystem {
public:
    // A system of the engine: it steps at each fixed step. One world per engine at a time.
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The service of that engine, or null when it runs without physics (some tests).
    static PhysicsWorld* For(const Engine& engine);

    // Colliders join on enabling and leave on disabling (Collider does this).
    void Add(Collider& collider);
    void Remove(Collider& collider);

    void Step(float dt);
    void FixedStep(float dt) override { Step(dt); }

    // Queries see solid colliders only, never triggers; `ignore` leaves out one body (the
    // asking car), given by any object of it.
    std::optional<RaycastHit> Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                      const GameObject* ignore = nullptr);
    std::optional<RaycastHit> SphereCast(Vec3 from, Vec3 to, float radius,
                                         const GameObject* ignore = nullptr);
    // Every solid collider touching the sphere, in the order their bodies joined.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         const GameObject* ignore = nullptr);
    // An outward push on the dynamic bodies in the sphere, fading to nothing at its edge.
    void AddExplosionImpulse(Vec3 center, float radius, float impulse,
                             const GameObject* ignore = nullptr);

    // Places a body (any object of it) and stops it; an object without a body just moves.
    void Teleport(GameObject& object, Vec3 position, Quat rotation);
    std::optional<CarState> StateOf(const CarController& car);
    Vec3 VelocityOf(const GameObject& object);

    // Whether AI drivers drive (a script's `ai off` parks them, those spawned later too, for
    // the rest of the run).
    bool driversOn = true;

    int bodyCount() const;
    int stepCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ry

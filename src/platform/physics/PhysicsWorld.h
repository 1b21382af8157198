#pragma once
// The physics service: beside the store and the device, one per engine. It keeps one Bullet
// world for the scene that is loaded (the world is made fresh when the first collider of a
// scene joins and dropped when the last one leaves), steps it once per fixed step, and after
// the step hands the game what happened: trigger entries through the engine, new contacts to
// the bodies' extensions (the vehicle package's cars). Nothing of the game runs inside
// Bullet; no Bullet type shows here.
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/engine/Math.h"
#include "platform/physics/BodyExtension.h"

namespace ry {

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

// What a query meets: every solid collider, or only the static ones (the arena and its props,
// never a body that moves).
enum class Solids { All, Static };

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
                                      const GameObject* ignore = nullptr,
                                      Solids solids = Solids::All);
    std::optional<RaycastHit> SphereCast(Vec3 from, Vec3 to, float radius,
                                         const GameObject* ignore = nullptr,
                                         Solids solids = Solids::All);
    // Every solid collider touching the sphere, in the order their bodies joined.
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         const GameObject* ignore = nullptr,
                                         Solids solids = Solids::All);
    // An outward push on the dynamic bodies in the sphere, fading to nothing at its edge.
    void AddExplosionImpulse(Vec3 center, float radius, float impulse,
                             const GameObject* ignore = nullptr);

    // Places a body (any object of it) and stops it; an object without a body just moves.
    void Teleport(GameObject& object, Vec3 position, Quat rotation);
    Vec3 VelocityOf(const GameObject& object);
    // The same for a body the world has already built, zero for one still waiting to join:
    // a look that leaves the world exactly as it was (VelocityOf builds the waiting bodies).
    Vec3 BuiltVelocityOf(const GameObject& object) const;

    // Extends the moving bodies built from now on (add it before the scene's bodies join);
    // kept for the world's life, asked in the order added.
    void AddExtender(std::unique_ptr<BodyExtender> extender);
    template <class T>
    T* Extender() const {
        for (const auto& e : Extenders())
            if (auto* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }
    // The extension of type T of the body that `object` itself makes; null for an object
    // without one, a trigger or a static collider.
    template <class T>
    T* ExtensionOf(const GameObject& object) {
        for (const auto& e : ExtensionsOf(object))
            if (auto* t = dynamic_cast<T*>(e.get())) return t;
        return nullptr;
    }

    int bodyCount() const;
    int stepCount() const;

private:
    friend struct PhysicsBody;
    struct Impl;

    std::span<const std::unique_ptr<BodyExtender>> Extenders() const;
    std::span<const std::unique_ptr<BodyExtension>> ExtensionsOf(const GameObject& object);

    std::unique_ptr<Impl> impl_;
};

}  // namespace ry

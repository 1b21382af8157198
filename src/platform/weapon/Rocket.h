#pragma once
// The weapon package: a launcher that fires its rocket once per call, and the rocket that
// flies and explodes, applying the game's explosion rule to the colliders in its radius.
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefab.h"

namespace ry {

class Collider;
class Engine;

class Rocket : public Component {
public:
    // The game's rule, run for every collider in the radius that passes the target filter.
    // It belongs to the running engine (the battle scene installs it as it is built).
    using ExplosionRule = void (*)(Collider& collider);
    static ExplosionRule explosionRule();
    static void SetExplosionRule(ExplosionRule rule);
    // The effect catalogue id every explosion of the running engine shows in (the battle scene
    // names it as it is built); none shows where none is named.
    static const std::string& blastLook(Engine& engine);
    static void SetBlastLook(Engine& engine, std::string look);

    float speed = 45;  // m/s along the object's forward axis
    float damageRadius = 6;
    float lifetime = 2.5f;   // explodes by itself after this many seconds
    float hitRadius = 1.2f;  // explodes on coming this close to a car collider
    float push = 9000;       // N s at the blast's centre, fading to nothing at its edge
    Ref<GameObject> owner;   // the car that fired it; never its own target

    void FixedUpdate() override;
    void Explode();

    // An explosion at a point (a rocket's, or a script's).
    static void ExplodeAt(Engine& engine, Vec3 position, float radius, GameObject* owner = nullptr,
                          float push = 0);
    // The colliders an explosion there would reach: active, not triggers, not of `owner`; the
    // physics world's sphere test where there is one.
    static std::vector<Collider*> Targets(Engine& engine, Vec3 position, float radius,
                                          GameObject* owner);

private:
    float age_ = 0;
};

// Sits on the car's launcher object.
class LauncherController : public Component {
public:
    Prefab rocket;  // what Fire creates, at the muzzle, facing the launcher's forward
    Vec3 muzzleOffset{0, 0.4f, 1.5f};
    int shotsFired = 0;

    // Launches the current weapon once.
    void Fire();
};

}  // namespace ry

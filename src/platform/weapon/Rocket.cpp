/*
 * Flies rockets and sets off their blasts. Firing spawns a shot at the muzzle and records the
 * shooter's root object as its owner, which the hit tests leave out. Each fixed step ages and
 * moves the shot, then looks for contact through the physics world if the engine has one, or by
 * scanning colliders if not. Contact or old age ends in a blast: an event, a particle effect, the
 * explosion rule run on each target still alive, and last a physical push. The rule and the
 * effect's look are state held by the engine, shared by its rockets.
 */
#include "platform/weapon/Rocket.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/fx/ParticleEffect.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"

namespace ry {
namespace {

// How far a collider's shape reaches beyond its centre, in world units.
float ReachOf(const Collider& c) {
    const Vec3 s = c.transform().lossyScale();
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // A sphere takes the largest axis scale: radius 0.5 under scale (1, 2, 1) reaches 1.
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) return sphere->radius * scale;
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const Vec3 half = Vec3::Scale(box->size, s) * 0.5f;
        // The longest half side, not the diagonal: a 2 x 1 x 4 box at scale 1 reaches 2, and its
        // corners lie a little further out.
        return std::max({std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)});
    }
    // Other shapes count as a point at their centre.
    return 0;
}

// Negative once the point is within the collider's reach, so it also passes any "<= radius" test.
float SurfaceDistance(const Collider& c, Vec3 point) {
    const Vec3 center = c.transform().TransformPoint(c.center);
    return Vec3::Distance(center, point) - ReachOf(c);
}

// Expects a root object, since it is compared with the collider's root; with null nothing is
// owned.
bool IsOwnedBy(const Collider& c, GameObject* ownerRoot) {
    return ownerRoot && &c.gameObject().root() == ownerRoot;
}

// The rocket's own body, for the sweep: thin, so it flies close over the floor.
constexpr float kSweepRadius = 0.15f;
constexpr float kBlastSeconds = 1.2f;  // how long an explosion shows

struct WeaponRules {
    Rocket::ExplosionRule explosion = nullptr;
    std::string blastLook;
};

// The controller is looked up on the root, so a hit on any child part counts as a hit on the car.
bool IsCar(const Collider& c) {
    return c.gameObject().root().GetComponent<CarController>() != nullptr;
}

}  // namespace

Rocket::ExplosionRule Rocket::explosionRule() {
    return Engine::Current().State<WeaponRules>().explosion;
}

// Stored in the current engine, while a blast reads the rule from the engine it is given; set it
// while that engine is current.
void Rocket::SetExplosionRule(ExplosionRule rule) {
    Engine::Current().State<WeaponRules>().explosion = rule;
}

const std::string& Rocket::blastLook(Engine& engine) {
    return engine.State<WeaponRules>().blastLook;
}

void Rocket::SetBlastLook(Engine& engine, std::string look) {
    engine.State<WeaponRules>().blastLook = std::move(look);
}

void Rocket::FixedUpdate() {
    // A second fixed step in the frame of the blast must not blow up the same rocket twice.
    if (gameObject().destroyRequested()) return;
    const float dt = Time::fixedDeltaTime();
    // Aged before the lifetime tests: with steps of 0.02 and a lifetime of 0.05, the rocket goes
    // off on its third step.
    age_ += dt;
    PhysicsWorld* world = PhysicsWorld::For(gameObject().engine());
    const Vec3 from = transform().position();
    const Vec3 to = from + transform().forward() * (speed * dt);
    if (world) {
        // Swept, so that no car or wall is thin enough to fly through in one step.
        if (auto hit = world->SphereCast(from, to, kSweepRadius, owner.get())) {
            // Moved to the point of contact first, because Explode takes the blast's centre from
            // the transform.
            transform().SetPosition(from + (to - from).Normalized() * hit->distance);
            Explode();
            return;
        }
        transform().SetPosition(to);
        // The near-miss fuse: passing within hitRadius sets the rocket off for cars only, so it
        // can skim a wall.
        for (Collider* c : world->OverlapSphere(to, hitRadius, owner.get()))
            if (IsCar(*c)) {
                Explode();
                return;
            }
        if (age_ >= lifetime) Explode();
        return;
    }

    transform().SetPosition(to);
    if (age_ >= lifetime) {
        Explode();
        return;
    }
    // Without a physics world only cars are tested, and only at the step's end point.
    GameObject* ownerRoot = owner ? &owner->root() : nullptr;
    for (Collider* c : gameObject().engine().FindObjectsOfType<Collider>()) {
        if (c->isTrigger || !c->enabled() || IsOwnedBy(*c, ownerRoot)) continue;
        GameObject& root = c->gameObject().root();
        if (&root == &gameObject().root() || !IsCar(*c)) continue;
        if (SurfaceDistance(*c, to) <= hitRadius) {
            Explode();
            return;
        }
    }
}

void Rocket::Explode() {
    if (gameObject().destroyRequested()) return;
    Engine& engine = gameObject().engine();
    ExplodeAt(engine, transform().position(), damageRadius, owner.get(), push);
    engine.Destroy(&gameObject());
}

void Rocket::ExplodeAt(Engine& engine, Vec3 position, float radius, GameObject* owner, float push) {
    engine.events().Emit({{"event", "explosion"},
                          {"position", {position.x, position.y, position.z}},
                          {"radius", radius}});
    // The blast shows where it happened, whatever it hits.
    GameObject* blast = engine.CreateGameObject("RocketExplosion");
    blast->transform().localPosition = position;
    auto* burst = blast->AddComponent<ParticleEffect>();
    burst->duration = kBlastSeconds;
    burst->destroyWhenDone = true;
    burst->look = blastLook(engine);
    burst->Play();
    // The rule may destroy or spawn cars; hold the targets weakly so a removed one is skipped.
    std::vector<Ref<Collider>> targets;
    // Gathered before any rule runs, so whatever a rule spawns is not hit by this same blast.
    for (Collider* c : Targets(engine, position, radius, owner)) targets.emplace_back(c);
    // Copied, so a rule that replaces the stored one does not change the rest of this blast.
    const ExplosionRule rule = engine.State<WeaponRules>().explosion;
    for (auto& target : targets)
        if (Collider* c = target.get(); c && rule) rule(*c);
    if (PhysicsWorld* world = PhysicsWorld::For(engine); world && push > 0)
        world->AddExplosionImpulse(position, radius, push, owner);
}

std::vector<Collider*> Rocket::Targets(Engine& engine, Vec3 position, float radius,
                                       GameObject* owner) {
    if (PhysicsWorld* world = PhysicsWorld::For(engine))
        return world->OverlapSphere(position, radius, owner);
    GameObject* ownerRoot = owner ? &owner->root() : nullptr;
    std::vector<Collider*> out;
    for (Collider* c : engine.FindObjectsOfType<Collider>()) {
        if (c->isTrigger || !c->enabled() || IsOwnedBy(*c, ownerRoot)) continue;
        if (SurfaceDistance(*c, position) <= radius) out.push_back(c);
    }
    return out;
}

void LauncherController::Fire() {
    const Vec3 muzzle = transform().TransformPoint(muzzleOffset);
    const Quat facing = transform().rotation();
    Engine& engine = gameObject().engine();

    GameObject* shot = nullptr;
    if (rocket.build) {
        shot = engine.Instantiate(rocket, muzzle, facing);
    } else {
        // A launcher set up without a model still fires: a bare rocket does the damage.
        Prefab bare{rocket.name.empty() ? "Rocket" : rocket.name,
                    [](GameObject& root) { root.AddComponent<Rocket>(); }};
        shot = engine.Instantiate(bare, muzzle, facing);
    }
    Rocket* flying = shot->GetComponentInChildren<Rocket>(true);
    if (!flying) flying = shot->AddComponent<Rocket>();
    // The root rather than the launcher itself, so that IsOwnedBy matches every collider of the
    // shooter.
    flying->owner = &gameObject().root();
    ++shotsFired;
}

}  // namespace ry

/*
 * Answers the draw list's questions with ray tests in the physics world and a search of the
 * engine's colliders. The world is looked up once, at construction; without one, no ground is
 * found and every line of sight is clear.
 */
#include "app/PhysicsWorldQueries.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace ry {

PhysicsWorldQueries::PhysicsWorldQueries(Engine& engine)
    : engine_(engine), world_(PhysicsWorld::For(engine)) {}

std::optional<GroundHit> PhysicsWorldQueries::GroundUnder(Vec3 from, float reach,
                                                          const GameObject* ignore) const {
    if (!world_) return std::nullopt;
    const auto hit = world_->Raycast(from, {0, -1, 0}, reach, ignore);
    if (!hit) return std::nullopt;
    return GroundHit{hit->point, hit->normal};
}

bool PhysicsWorldQueries::InSight(Vec3 from, Vec3 to) const {
    if (!world_) return true;
    const Vec3 span = to - from;
    const float length = span.Magnitude();
    // Points less than 0.0001 apart count as in sight, which keeps a near-zero direction out of
    // the ray test.
    return length < 1e-4f || !world_->Raycast(from, span, length, nullptr, Solids::Static);
}

void PhysicsWorldQueries::MovingBodies(std::vector<const GameObject*>& out) const {
    // Adds to `out` without clearing it, so the caller decides what it starts with.
    for (Collider* c : engine_.FindObjectsOfType<Collider>())
        if (c->enabled() && !c->isTrigger && c->bodyType == BodyType::Dynamic)
            out.push_back(&c->gameObject());
}

}  // namespace ry

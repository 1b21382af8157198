#pragma once
// What the draw list asks of the world, answered from the running game: the ground under a
// car and what stands between two points from the physics world's ray test, the moving bodies
// from the scene's dynamic colliders.
// Made for one frame's list.
#include <optional>
#include <vector>

#include "platform/render/DrawListBuilder.h"

namespace ry {

class Engine;
class PhysicsWorld;

class PhysicsWorldQueries final : public WorldQueries {
public:
    explicit PhysicsWorldQueries(Engine& engine);

    std::optional<GroundHit> GroundUnder(Vec3 from, float reach,
                                         const GameObject* ignore) const override;
    void MovingBodies(std::vector<const GameObject*>& out) const override;
    bool InSight(Vec3 from, Vec3 to) const override;

private:
    Engine& engine_;
    PhysicsWorld* world_;  // null in a scene without physics
};

}  // namespace ry

#pragma once
// Collision shapes on objects. A collider joins the scene's physics world while it is active
// and enabled. A dynamic or kinematic collider makes its object a body, and the colliders
// below it become parts of that body; any other solid collider is static. Triggers report
// entries through OnTriggerEnter, raised by the world after each step (or by a script).
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

enum class BodyType { Static, Dynamic, Kinematic };

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};
    BodyType bodyType = BodyType::Static;
    float mass = 0;  // kg; a dynamic body weighs the mass of its own object's colliders
    float friction = 0.6f;
    float restitution = 0.1f;

    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

// Upright along the object's y axis; `height` includes both caps.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
};

// A static triangle mesh in the object's local space (arena floors, bowls, ramps).
class MeshCollider : public Collider {
public:
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle
};

// A collider entered a trigger: OnTriggerEnter on the trigger's object with the entering
// collider, then on the entering object with the trigger. The physics step delivers what it
// found this way right after it; scripts and tests deliver an entry at once.
void DeliverTriggerEnter(Collider& trigger, Collider& other);

}  // namespace ry

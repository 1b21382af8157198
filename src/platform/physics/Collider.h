#pragma once
// Collision shapes on objects. Triggers report entries through OnTriggerEnter; the physics
// world (or a script) decides when a collider enters one.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace ry {

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

}  // namespace ry

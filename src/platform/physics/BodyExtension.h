#pragma once
// The seam through which a package extends the world's moving bodies (the vehicle package
// puts a raycast vehicle under a car this way). An extender, added to the world, is asked as
// each dynamic or kinematic body is built; the extension it gives lives and goes with that
// body, and hears of it: built, before each step (in the order the bodies joined), placed by
// game code, collided, dropped. No Bullet type shows here: an extension that must reach the
// Bullet side of its body includes the physics' own BulletBody.h.
#include <memory>

#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

namespace ry {

class GameObject;
struct PhysicsBody;

// One new contact of a body, as the world finds it after a step.
struct BodyCollision {
    GameObject* other = nullptr;  // the object of the other body
    int contactCount = 1;
    float relativeSpeed = 0;  // m/s
    float impact = 0;         // the impulse component along the contact normal
};

// What an extender may change of a moving body before it is built.
struct BodyPlan {
    Vec3 origin{};           // where the body's centre of mass sits, in its object's frame
    bool keepAwake = false;  // never put to sleep
};

class BodyExtension {
public:
    virtual ~BodyExtension() = default;

    // Whether a collider of the body goes into its shape; one that does not stays a part of
    // the body all the same (a wheel a ray stands in for).
    virtual bool Shapes(const Collider& /*part*/) const { return true; }
    // The body is built and in the world.
    virtual void Built(PhysicsBody& /*body*/, BodyType /*type*/) {}
    // Before each step, after every body took its object's place.
    virtual void BeforeStep(float /*dt*/) {}
    // Game code placed the body; it starts again from rest there.
    virtual void Placed() {}
    // A contact with another body began in the step. Nothing of the game may run here: keep
    // it, and hand it over in the extender's AfterStep.
    virtual void Collided(GameObject& /*other*/, const BodyCollision& /*collision*/) {}
    // The body is about to leave the world; the extension goes with it.
    virtual void Dropped() {}
};

class BodyExtender {
public:
    virtual ~BodyExtender() = default;

    // A moving body is about to be built for `owner`: its extension, or none.
    virtual std::unique_ptr<BodyExtension> Extend(GameObject& owner, BodyPlan& plan) = 0;
    // After each step, once its collisions have reached the extensions and before trigger
    // entries are delivered: where the game hears what the extensions kept.
    virtual void AfterStep() {}
};

}  // namespace ry

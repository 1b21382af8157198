/*
 * Enrols a collider in its engine's physics world while it is enabled, doing nothing when the
 * engine has no world, and hands a trigger entry to the components on both sides in turn.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace ry {

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject().engine())) world->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject().engine())) world->Remove(*this);
}

void DeliverTriggerEnter(Collider& trigger, Collider& other) {
    auto deliver = [](Collider& to, Collider& with) {
        GameObject& o = to.gameObject();
        o.engine().CallAwakeComponents(
            o, [&with](Component& c) { c.OnTriggerEnter(with); }, [&with] { return with.alive(); });
    };
    // Handlers in the first delivery may destroy either collider, so both are checked before the
    // second.
    Ref<Collider> keepOther(&other);
    deliver(trigger, other);
    if (keepOther && trigger.alive()) deliver(other, trigger);
}

}  // namespace ry

/*
 * Queues a collider with its engine's physics world when it is enabled and takes it out when
 * disabled; an engine without a world is skipped.
 */
#include "platform/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"

namespace ry {

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject().engine())) world->Add(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::For(gameObject().engine())) world->Remove(*this);
}

}  // namespace ry

#pragma once
// The Bullet side of a body, for the body extensions of the vehicle package and nothing else:
// game code and the rest of the platform never see Bullet.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/engine/Math.h"

namespace ry {

struct PhysicsBody;

inline constexpr float kGravity = 9.81f;  // m/s², down the world's y axis

inline btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion Bt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 Ry(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat Ry(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

btRigidBody& RigidBodyOf(PhysicsBody& body);
btDiscreteDynamicsWorld& DynamicsOf(PhysicsBody& body);
// kg; the body's own colliders' mass, at least 1 for a dynamic body.
float MassOf(const PhysicsBody& body);
// Rays for the body's wheels: they see solids only, never a trigger, never the body itself.
std::unique_ptr<btVehicleRaycaster> WheelRaycasterFor(PhysicsBody& body);
// The extension moved the body's object: the body takes the object's place now and starts
// again from rest, as after a teleport.
void PlaceFromObject(PhysicsBody& body);

}  // namespace ry

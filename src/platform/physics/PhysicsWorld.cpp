/*
 * Turns queued colliders into Bullet bodies, steps them and reports back to the game. Colliders
 * wait in `pending` until Flush, which the step and the scene queries call first; it makes one
 * compound body per moving object and one single-shape body per static or trigger collider.
 * `bodyOf` leads from a collider to its body's id, and Bullet's user pointer leads from a
 * collision object to its body. A step copies moved objects in, runs extensions and the solver,
 * copies dynamic bodies out, then looks for trigger entries and new contacts.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BulletBody.h"
#include "platform/physics/Collider.h"

namespace ry {
namespace {

// Collision groups. Triggers only ever meet bodies; queries and wheel rays ask for solids.
constexpr int kStaticGroup = 1;
constexpr int kBodyGroup = 2;
// Bullet pairs two objects only when each one's group is in the other's mask: a trigger asks for
// bodies, so moving bodies must name triggers in return.
constexpr int kTriggerGroup = 4;
constexpr int kSolidMask = kStaticGroup | kBodyGroup;

int MaskOf(Solids solids) {
    return solids == Solids::Static ? kStaticGroup : kSolidMask;
}

float MaxAbs(Vec3 v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

// The object whose body a solid collider belongs to: the nearest object at or above it with
// an enabled dynamic or kinematic collider; none for a static collider.
GameObject* OwnerOf(const Collider& c) {
    // The search starts at the collider's own object, so a dynamic collider nested under another
    // dynamic object forms its own body instead of a part of the upper one.
    for (Transform* t = &c.transform(); t; t = t->parent())
        for (Collider* other : t->gameObject().GetComponents<Collider>())
            if (!other->isTrigger && other->enabled() && other->bodyType != BodyType::Static)
                return &t->gameObject();
    return nullptr;
}

// Wheel rays see solids only, never a trigger and never the car's own body.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject& self)
        : world_(world), self_(self) {}

    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        struct Callback : btCollisionWorld::ClosestRayResultCallback {
            Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {}
            // Turning the car's body down here, before any shape is tested, keeps its own hull
            // from hiding the ground behind it.
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != self &&
                       ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject* self;
        } callback(from, to, &self_);
        // The ray poses as a moving body, since static colliders accept kBodyGroup alone.
        callback.m_collisionFilterGroup = kBodyGroup;
        callback.m_collisionFilterMask = kSolidMask;
        world_.rayTest(from, to, callback);
        if (!callback.hasHit()) return nullptr;
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(callback.m_collisionObject));
        // A null result tells the vehicle that the wheel has no ground, even if the ray struck
        // something that is not a rigid body or gives no contact response.
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = callback.m_hitPointWorld;
        result.m_hitNormalInWorld = callback.m_hitNormalWorld.normalized();
        result.m_distFraction = callback.m_closestHitFraction;
        return body;
    }

private:
    // Both are borrowed, so the raycaster must go before the world and the body it was made for.
    btDynamicsWorld& world_;
    const btCollisionObject& self_;
};

}  // namespace

// One body of the world; what its extensions hold on to.
struct PhysicsBody {
    PhysicsWorld::Impl* world = nullptr;
    int id = 0;
    Ref<GameObject> object;
    BodyType type = BodyType::Static;
    bool trigger = false;
    std::vector<Ref<Collider>> parts;   // every collider of the body, the shape's first
    std::vector<Collider*> shapeParts;  // compound child index -> collider
    // Bullet only points at its shapes; these are declared ahead of collisionObject so that the
    // object using them is destroyed first.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btCollisionObject> collisionObject;
    float mass = 0;
    Vec3 comOffset{};  // the body's origin, in the object's frame
    // The object's pose when object and body last agreed. SyncIn takes any difference from it as a
    // move made by game code.
    Vec3 lastPosition{};
    Quat lastRotation{};
    // Velocity on entering the step, kept because the solver has already changed the body's
    // velocity by the time Collisions measures how fast a pair met.
    Vec3 velocityBefore{};
    // Declared after collisionObject, so the extensions are destroyed while the rigid body they
    // may refer to still exists.
    std::vector<std::unique_ptr<BodyExtension>> extensions;
    // Triggers: the bodies inside after the last step.
    std::set<int> inside;

    btRigidBody* rigid() const { return btRigidBody::upcast(collisionObject.get()); }
    // One extension refusing a part is enough to keep its shape out. The collider still belongs to
    // the body and its mass still counts.
    bool LeavesOut(const Collider& part) const {
        for (const auto& e : extensions)
            if (!e->Shapes(part)) return true;
        return false;
    }
};

namespace {

using Body = PhysicsBody;

struct World {
    World() {
        // Without this callback a btGhostObject is never told of its overlaps, and no trigger
        // would find anything.
        broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(&ghosts);
        // Set before any body joins, because Bullet hands the world's gravity to a rigid body as
        // it is added.
        dynamics.setGravity({0, -kGravity, 0});
    }
    // The order matters: the dynamics world uses the four members above it, so it must be built
    // after them and destroyed before them.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    btGhostPairCallback ghosts;
};

struct PairContact {
    int count = 0;
    float impulse = 0;
};

}  // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    Engine& engine;
    // Before the world and the bodies, so each extension goes before its extender.
    std::vector<std::unique_ptr<BodyExtender>> extenders;
    // Null until the first body needs it, and again once the last collider has gone; go through
    // Dynamics() to create it on demand.
    std::unique_ptr<World> world;
    std::map<int, std::unique_ptr<Body>> bodies;  // by id: the order they joined
    // Keys are plain addresses and may outlast their collider, so they are for lookup only.
    // DropBody clears the ones whose collider has died.
    std::unordered_map<const Collider*, int> bodyOf;
    std::vector<Ref<Collider>> pending;
    std::set<std::pair<int, int>> touching;  // pairs in contact after the last step
    // Keeps rising even when the world is replaced, so an id left behind in `touching` or in a
    // trigger's `inside` set cannot match a newer body.
    int nextId = 1;
    int steps = 0;

    btDiscreteDynamicsWorld& Dynamics() {
        if (!world) world = std::make_unique<World>();
        return world->dynamics;
    }

    Body* BodyOf(const GameObject* object) {
        if (!object) return nullptr;
        for (auto& [id, body] : bodies)
            if (body->object.get() == object) return body.get();
        return nullptr;
    }
    // The body an object belongs to: its own, or the one of an object above it.
    Body* BodyAtOrAbove(const GameObject& object) {
        for (const Transform* t = &object.transform(); t; t = t->parent())
            if (Body* b = BodyOf(&t->gameObject()); b && !b->trigger) return b;
        return nullptr;
    }
    const GameObject* RootOf(const GameObject* ignore) {
        return ignore ? &const_cast<GameObject*>(ignore)->root() : nullptr;
    }
    // Compares hierarchy roots, so ignoring one object ignores everything in its tree. The caller
    // works the root out once with RootOf; a null root, or a body whose object has gone, means
    // nothing is ignored.
    bool Ignored(const btCollisionObject* o, const GameObject* ignoreRoot) {
        if (!ignoreRoot) return false;
        auto* body = static_cast<Body*>(o->getUserPointer());
        GameObject* object = body ? body->object.get() : nullptr;
        return object && &object->root() == ignoreRoot;
    }

    // Builds the shape at the collider's world scale, or returns null for a mesh without a full
    // triangle and for a plain Collider. The sign of a mirrored scale is dropped for boxes,
    // spheres and capsules. Mesh data is stored in `body`, which must therefore outlive the shape.
    std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c, Body& body) {
        const Vec3 scale = c.transform().lossyScale();
        if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
            const Vec3 half = Vec3::Scale(box->size, scale) * 0.5f;
            return std::make_unique<btBoxShape>(
                btVector3(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
        }
        if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
            return std::make_unique<btSphereShape>(sphere->radius * MaxAbs(scale));
        if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&c)) {
            const float r = capsule->radius * std::max(std::fabs(scale.x), std::fabs(scale.z));
            // Bullet measures a capsule between the centres of its caps, so both radii come off:
            // height 2 with radius 0.5 at scale 1 leaves 1. A height of 0.8 would give -0.2 and is
            // raised to 0, which is a sphere.
            const float h = std::max(capsule->height * std::fabs(scale.y) - 2 * r, 0.0f);
            return std::make_unique<btCapsuleShape>(r, h);
        }
        if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
            if (mesh->vertices.empty() || mesh->indices.size() < 3) return nullptr;
            for (const Vec3& v : mesh->vertices) {
                const Vec3 p = Vec3::Scale(v, scale) + c.center;
                body.meshVertices.insert(body.meshVertices.end(), {p.x, p.y, p.z});
            }
            const auto count = static_cast<std::uint32_t>(mesh->vertices.size());
            // Leftover indices are ignored and those out of range are clamped: 7 indices make 2
            // triangles, and index 9 among 4 vertices becomes 3.
            const std::size_t triangles = mesh->indices.size() / 3;
            for (std::size_t i = 0; i < triangles * 3; ++i)
                body.meshIndices.push_back(static_cast<int>(std::min(mesh->indices[i], count - 1)));
            // Bullet keeps these pointers and does not copy the data, so both vectors must be full
            // by now and stay unchanged while the shape lives.
            body.mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(triangles), body.meshIndices.data(), 3 * sizeof(int),
                static_cast<int>(count), body.meshVertices.data(), 3 * sizeof(btScalar));
            return std::make_unique<btBvhTriangleMeshShape>(body.mesh.get(), true);
        }
        return nullptr;
    }

    // The body is held by pointer in the map, so the returned reference, and the user pointer made
    // from it, stay valid while other bodies come and go.
    Body& NewBody(GameObject& object) {
        auto body = std::make_unique<Body>();
        body->world = this;
        body->id = nextId++;
        body->object = &object;
        Body& ref = *body;
        bodies.emplace(ref.id, std::move(body));
        return ref;
    }

    // Puts the collision object where the game object is and records that pose, so the next SyncIn
    // sees no move. Pass `single` for a body with one shape, and null for a compound, whose origin
    // is the object's position plus the turned comOffset.
    void Place(Body& body, btCollisionObject& o, const Collider* single) {
        Transform& t = body.object->transform();
        btTransform xf;
        xf.setRotation(Bt(t.rotation()));
        Vec3 origin = t.position() + t.rotation() * body.comOffset;
        // A lone shape sits at its collider's centre; a mesh carries the centre inside.
        if (single && !dynamic_cast<const MeshCollider*>(single))
            origin = t.TransformPoint(single->center);
        xf.setOrigin(Bt(origin));
        o.setWorldTransform(xf);
        o.setInterpolationWorldTransform(xf);
        body.lastPosition = t.position();
        body.lastRotation = t.rotation();
    }

    // Makes the body of one static or trigger collider: a ghost without contact response for a
    // trigger, a rigid body of mass 0, which Bullet holds immovable, for a solid.
    void AddSingle(Collider& c) {
        Body& body = NewBody(c.gameObject());
        body.trigger = c.isTrigger;
        auto shape = ShapeOf(c, body);
        // ShapeOf needs a body to store mesh data in, so the body is made first and taken back
        // here when there is no usable shape or the trigger is a mesh.
        if (!shape || (c.isTrigger && dynamic_cast<MeshCollider*>(&c))) {
            bodies.erase(body.id);
            return;
        }
        body.parts.emplace_back(&c);
        body.shapeParts.push_back(&c);
        if (c.isTrigger) {
            auto ghost = std::make_unique<btGhostObject>();
            ghost->setCollisionShape(shape.get());
            ghost->setCollisionFlags(ghost->getCollisionFlags() |
                                     btCollisionObject::CF_NO_CONTACT_RESPONSE);
            body.collisionObject = std::move(ghost);
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape.get());
            info.m_friction = c.friction;
            info.m_restitution = c.restitution;
            body.collisionObject = std::make_unique<btRigidBody>(info);
        }
        body.shapes.push_back(std::move(shape));
        body.collisionObject->setUserPointer(&body);
        Place(body, *body.collisionObject, &c);
        if (c.isTrigger)
            Dynamics().addCollisionObject(body.collisionObject.get(), kTriggerGroup, kBodyGroup);
        else
            Dynamics().addRigidBody(body.rigid(), kStaticGroup, kBodyGroup);
        bodyOf[&c] = body.id;
    }

    // Builds one compound body from all the parts of a moving object. `parts` must not be empty,
    // and the owner's own colliders should come first, as the first moving one sets type, friction
    // and restitution. The velocities carry over the motion of a body that this one replaces.
    void AddMoving(GameObject& owner, std::vector<Collider*> parts, Vec3 velocity, Vec3 spin) {
        Body& body = NewBody(owner);
        auto compound = std::make_unique<btCompoundShape>();
        BodyPlan plan;
        // Extenders go before the shapes because they may move the body's origin through the plan,
        // and their extensions decide which parts are left out.
        for (auto& extender : extenders)
            if (auto extension = extender->Extend(owner, plan))
                body.extensions.push_back(std::move(extension));
        body.comOffset = plan.origin;
        const Transform& o = owner.transform();
        const Quat toOwner = o.rotation().Inverse();
        Collider* main = nullptr;
        for (Collider* c : parts) {
            body.parts.emplace_back(c);
            bodyOf[c] = body.id;
            if (&c->gameObject() == &owner && c->bodyType != BodyType::Static) {
                if (!main) main = c;
                body.mass += c->mass;
            }
            if (body.LeavesOut(*c)) continue;
            auto shape = ShapeOf(*c, body);
            // Bullet's BVH mesh is meant for static geometry, so a mesh adds no shape to a moving
            // body, though it stays listed among its parts.
            if (!shape || dynamic_cast<MeshCollider*>(c)) continue;
            // The part's centre in the owner's frame, turned and shifted but not scaled, then
            // measured from the body's origin. With an unrotated owner at (10, 0, 0), a centre at
            // (10, 1, 2) and a comOffset of (0, 0.5, 0), the child sits at (0, 0.5, 2).
            const Vec3 at = toOwner * (c->transform().TransformPoint(c->center) - o.position());
            btTransform local(Bt(toOwner * c->transform().rotation()), Bt(at - body.comOffset));
            compound->addChildShape(local, shape.get());
            // Pushed only along with a child shape, so that index n here is always child n of the
            // compound; the queries rely on it.
            body.shapeParts.push_back(c);
            body.shapes.push_back(std::move(shape));
        }
        if (!main) main = parts.front();
        body.type = main->bodyType;
        const bool kinematic = body.type == BodyType::Kinematic;
        // Own colliders of 0.3 and 0.4 kg sum to 0.7 and give a body of 1 kg. The floor also keeps
        // a dynamic body away from mass 0, which Bullet reads as immovable.
        const float mass = kinematic ? 0.0f : std::max(body.mass, 1.0f);
        body.mass = mass;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) compound->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
        info.m_friction = main->friction;
        info.m_restitution = main->restitution;
        info.m_linearDamping = 0.05f;
        info.m_angularDamping = 0.3f;
        auto rigid = std::make_unique<btRigidBody>(info);
        body.shapes.push_back(std::move(compound));
        rigid->setUserPointer(&body);
        if (kinematic)
            rigid->setCollisionFlags(rigid->getCollisionFlags() |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
        Place(body, *rigid, nullptr);
        rigid->setLinearVelocity(Bt(velocity));
        rigid->setAngularVelocity(Bt(spin));
        // Bullet puts bodies that lie still to sleep. A kinematic body, or one whose extension
        // asked for it, has to stay awake to answer later changes.
        if (kinematic || plan.keepAwake) rigid->setActivationState(DISABLE_DEACTIVATION);
        Dynamics().addRigidBody(rigid.get(), kBodyGroup, kSolidMask | kTriggerGroup);
        body.collisionObject = std::move(rigid);
        // Called last, since an extension may ask for the rigid body or the dynamics world, and
        // both are in place only now.
        for (auto& extension : body.extensions) extension->Built(body, body.type);
    }

    // Takes a body out of the world and destroys it; an unknown id does nothing. Extensions hear
    // of it first, while the body is still in the world, so they can take out what they added.
    // References to the body are dead afterwards.
    void DropBody(int id) {
        auto it = bodies.find(id);
        if (it == bodies.end()) return;
        Body& body = *it->second;
        if (world) {
            for (auto& extension : body.extensions) extension->Dropped();
            if (btRigidBody* r = body.rigid())
                world->dynamics.removeRigidBody(r);
            else
                world->dynamics.removeCollisionObject(body.collisionObject.get());
        }
        for (auto& part : body.parts)
            if (Collider* c = part.get()) bodyOf.erase(c);
        // Colliders already destroyed left a null Ref in `parts`, so their entries can only be
        // found by the body's id.
        for (auto i = bodyOf.begin(); i != bodyOf.end();)
            i = i->second == id ? bodyOf.erase(i) : std::next(i);
        bodies.erase(it);
    }

    // Gives every waiting collider its body. Static and trigger colliders get theirs at once;
    // solid parts of moving objects are gathered by owner first, so that parts which join together
    // are built once as one compound.
    void Flush() {
        if (pending.empty()) return;
        // The queue is emptied before any body is built, so a collider added by an extender
        // meanwhile waits for the next flush and does not disturb this loop.
        auto joining = std::move(pending);
        pending.clear();
        std::vector<std::pair<GameObject*, std::vector<Collider*>>> groups;
        for (auto& ref : joining) {
            Collider* c = ref.get();
            // A collider may have died, been disabled or received a body since it was queued.
            if (!c || !c->isActiveAndEnabled() || bodyOf.count(c)) continue;
            GameObject* owner = c->isTrigger ? nullptr : OwnerOf(*c);
            if (!owner) {
                AddSingle(*c);
                continue;
            }
            auto g = std::find_if(groups.begin(), groups.end(),
                                  [owner](auto& e) { return e.first == owner; });
            if (g == groups.end()) g = groups.insert(groups.end(), {owner, {}});
            g->second.push_back(c);
        }
        // An owner that already has a body loses it here and gets a new one from old and new parts
        // together, under a new id.
        for (auto& [owner, parts] : groups) {
            Vec3 velocity{}, spin{};
            if (Body* old = BodyOf(owner); old && !old->trigger) {
                // A body gaining a part is built again, moving as it moved.
                velocity = Ry(old->rigid()->getLinearVelocity());
                spin = Ry(old->rigid()->getAngularVelocity());
                std::vector<Collider*> all;
                for (auto& p : old->parts)
                    if (Collider* c = p.get()) all.push_back(c);
                all.insert(all.end(), parts.begin(), parts.end());
                parts = std::move(all);
                DropBody(old->id);
            }
            // The owner's own colliders lead, so the body's mass and material are its own.
            std::stable_partition(parts.begin(), parts.end(),
                                  [owner](Collider* c) { return &c->gameObject() == owner; });
            AddMoving(*owner, parts, velocity, spin);
        }
    }

    // Brings a body to its object's pose if game code moved the object since the last agreement.
    // Triggers and kinematic bodies simply follow; a dynamic body also loses its motion and its
    // extensions are told.
    void SyncIn(Body& body) {
        GameObject* object = body.object.get();
        btRigidBody* rigid = body.rigid();
        if (!object) return;
        Transform& t = object->transform();
        const bool moved = t.position() != body.lastPosition || t.rotation() != body.lastRotation;
        if (body.trigger) {
            if (moved) Place(body, *body.collisionObject, body.shapeParts.front());
            return;
        }
        // A static body stays where it was built, even if its object moves later.
        if (!rigid || body.type == BodyType::Static) return;
        if (body.type == BodyType::Kinematic) {
            if (moved) Place(body, *rigid, nullptr);
            return;
        }
        if (moved) {
            // Game code placed the body (a teleport): it starts again from rest there.
            Place(body, *rigid, nullptr);
            rigid->setLinearVelocity({0, 0, 0});
            rigid->setAngularVelocity({0, 0, 0});
            rigid->clearForces();
            for (auto& extension : body.extensions) extension->Placed();
        }
        // Taken after a possible teleport, so a body that was just placed counts as being at rest.
        body.velocityBefore = Ry(rigid->getLinearVelocity());
    }

    // Writes a dynamic body's result to its object, taking comOffset off again because Bullet
    // reports the body's origin and not the object's. Other types are led by their object and have
    // nothing to write back.
    void SyncOut(Body& body) {
        GameObject* object = body.object.get();
        btRigidBody* rigid = body.rigid();
        if (!object || !rigid || body.type != BodyType::Dynamic) return;
        const btTransform& xf = rigid->getWorldTransform();
        const Quat rotation = Ry(xf.getRotation());
        Transform& t = object->transform();
        t.SetPositionAndRotation(Ry(xf.getOrigin()) - rotation * body.comOffset, rotation);
        // Read back from the transform, since a pass through a parent's frame can round the
        // values. Storing Bullet's own numbers could make the next SyncIn see a move and stop the
        // body dead.
        body.lastPosition = t.position();
        body.lastRotation = t.rotation();
    }

    float MovableMass(const Body& b) const {
        return b.type == BodyType::Dynamic ? b.mass : 0.0f;  // 0: immovable
    }

    // Sums up the step's contacts for each pair of solid bodies and tells the extensions of both
    // sides about pairs that were not touching after the step before. A lasting contact is
    // therefore reported once, and again only after the two have parted for a step.
    void Collisions() {
        std::map<std::pair<int, int>, PairContact> now;
        btDispatcher& dispatcher = world->dispatcher;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const int n = m->getNumContacts();
            if (n == 0) continue;
            auto* a = static_cast<Body*>(m->getBody0()->getUserPointer());
            auto* b = static_cast<Body*>(m->getBody1()->getUserPointer());
            if (!a || !b || a->trigger || b->trigger) continue;
            // Ordering the ids puts (7, 3) and (3, 7) under one key, and several manifolds of the
            // same pair add up. The entry is made even if no point counts, hence the later tests
            // for a count of 0.
            PairContact& p = now[std::minmax(a->id, b->id)];
            for (int k = 0; k < n; ++k) {
                // Bullet keeps contact points for shapes that are near but apart; those with a gap
                // over 0.02 do not count as touching.
                if (m->getContactPoint(k).getDistance() > 0.02f) continue;
                ++p.count;
                p.impulse += m->getContactPoint(k).getAppliedImpulse();
            }
        }
        for (auto& [key, contact] : now) {
            if (contact.count == 0 || touching.count(key)) continue;
            Body& a = *bodies.at(key.first);
            Body& b = *bodies.at(key.second);
            const float ma = MovableMass(a), mb = MovableMass(b);
            if (ma == 0 && mb == 0) continue;
            // The impulse per unit of the pair's reduced mass is the closing speed the
            // contact took away: comparable with the relative speed, whatever the masses.
            const float reduced = ma == 0 ? mb : mb == 0 ? ma : ma * mb / (ma + mb);
            BodyCollision c;
            c.contactCount = contact.count;
            c.relativeSpeed = (a.velocityBefore - b.velocityBefore).Magnitude();
            c.impact = contact.impulse / reduced;
            for (auto [self, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                GameObject* with = other->object.get();
                if (!with) continue;
                for (auto& extension : self->extensions) extension->Collided(*with, c);
            }
        }
        touching.clear();
        for (auto& [key, contact] : now)
            if (contact.count > 0) touching.insert(key);
    }

    // Collects the moving bodies that are inside a trigger now and were not after the last step.
    // It only fills the list, as a handler run from here could change `bodies` during the loop.
    void Triggers(std::vector<std::pair<Ref<Collider>, Ref<Collider>>>& out) {
        struct Touch : btCollisionWorld::ContactResultCallback {
            bool hit = false;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() <= 0) hit = true;
                return 0;
            }
        };
        for (auto& [id, body] : bodies) {
            if (!body->trigger) continue;
            auto* ghost = static_cast<btGhostObject*>(body->collisionObject.get());
            std::set<int> inside;
            for (int k = 0; k < ghost->getNumOverlappingObjects(); ++k) {
                btCollisionObject* o = ghost->getOverlappingObject(k);
                auto* other = static_cast<Body*>(o->getUserPointer());
                if (!other || other->trigger || other->type == BodyType::Static) continue;
                Touch touch;
                // The ghost's list holds objects whose bounding boxes overlap; this test on the
                // real shapes tells whether they touch.
                world->dynamics.contactPairTest(ghost, o, touch);
                if (touch.hit) inside.insert(other->id);
            }
            for (int entered : inside)
                if (!body->inside.count(entered) && !bodies.at(entered)->parts.empty())
                    out.emplace_back(body->shapeParts.front(), bodies.at(entered)->parts.front());
            // Replacing the whole set also forgets the bodies that left, so they are reported
            // again if they return.
            body->inside = std::move(inside);
        }
    }
};

// Colliders enabled before this world was provided had no world to join, so the constructor looks
// for them itself.
PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {
    engine.Provide(this);
    engine.AddSystem(*this);
    // Colliders already in the scene join now.
    for (Collider* c : engine.FindObjectsOfType<Collider>())
        if (c->isActiveAndEnabled()) Add(*c);
}

// The engine is touched only if it is still the current one. Bodies are dropped one by one while
// the Bullet world and the extenders still exist, because Impl's own destruction would free the
// bodies before the world that points at them.
PhysicsWorld::~PhysicsWorld() {
    // The world may outlive its engine (a run tears the engine down first).
    if (Engine::CurrentOrNull() == &impl_->engine) {
        impl_->engine.RemoveSystem(*this);
        impl_->engine.Provide<PhysicsWorld>(nullptr);
    }
    while (!impl_->bodies.empty()) impl_->DropBody(impl_->bodies.begin()->first);
}

PhysicsWorld* PhysicsWorld::For(const Engine& engine) {
    return engine.Service<PhysicsWorld>();
}

// Only queues the collider. Its owner depends on the colliders around and above it, which may
// still be joining, so the choice waits for Flush.
void PhysicsWorld::Add(Collider& collider) {
    impl_->pending.emplace_back(&collider);
}

// Withdraws a collider whether it is still queued or already in a body. Losing one part drops the
// whole body, since the compound is not edited in place.
void PhysicsWorld::Remove(Collider& collider) {
    Impl& m = *impl_;
    std::erase_if(m.pending, [&](const Ref<Collider>& r) { return r.get() == &collider; });
    auto it = m.bodyOf.find(&collider);
    if (it != m.bodyOf.end()) {
        Body& body = *m.bodies.at(it->second);
        // Copied out first, because DropBody destroys the body and its part list.
        std::vector<Ref<Collider>> rest;
        for (auto& p : body.parts)
            if (p.get() && p.get() != &collider) rest.push_back(p);
        m.DropBody(body.id);
        // The rest of a body that lost a part is built again at the next step.
        for (auto& r : rest) m.pending.push_back(r);
    }
    if (m.bodies.empty() && m.pending.empty()) {
        // The scene's last collider has gone: the next scene starts on a fresh world.
        m.world.reset();
        m.touching.clear();
    }
}

// Advances the scene by dt seconds. All bodies are synced in before any extension runs, so
// extensions see each body in its place. Without a Bullet world nothing happens and the step is
// not counted.
void PhysicsWorld::Step(float dt) {
    Impl& m = *impl_;
    m.Flush();
    if (!m.world) return;
    for (auto& [id, body] : m.bodies) m.SyncIn(*body);
    for (auto& [id, body] : m.bodies)
        for (auto& extension : body->extensions) extension->BeforeStep(dt);
    // With 0 as the substep limit Bullet advances once by exactly dt, without splitting or
    // interpolating, so the caller sets the step length.
    m.world->dynamics.stepSimulation(dt, 0);
    ++m.steps;
    for (auto& [id, body] : m.bodies) m.SyncOut(*body);

    // Refs and not pointers, because the handler of one entry may destroy a collider named in a
    // later one.
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entries;
    m.Triggers(entries);
    m.Collisions();
    for (auto& extender : m.extenders) extender->AfterStep();
    // Trigger entries reach the game after the step's collisions, as the engine's frame says.
    for (auto& [trigger, other] : entries)
        if (trigger && other) DeliverTriggerEnter(*trigger, *other);
}

// Finds the nearest solid along the ray, building queued colliders first so that new ones can be
// hit. Missing direction, reach or world gives no hit.
std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 from, Vec3 direction, float maxDistance,
                                                const GameObject* ignore, Solids solids) {
    Impl& m = *impl_;
    m.Flush();
    const Vec3 dir = direction.Normalized();
    if (!m.world || maxDistance <= 0 || dir == Vec3{}) return std::nullopt;
    const btVector3 a = Bt(from), b = Bt(from + dir * maxDistance);
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& f, const btVector3& t, Impl& i, const GameObject* r)
            : ClosestRayResultCallback(f, t), impl(i), root(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ClosestRayResultCallback::needsCollision(proxy) &&
                   !impl.Ignored(static_cast<btCollisionObject*>(proxy->m_clientObject), root);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
            // Bullet reports only hits nearer than the last one, so the index left at the end
            // belongs to the closest hit.
            part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
        }
        Impl& impl;
        const GameObject* root;
        int part = -1;
    } cb(a, b, m, m.RootOf(ignore));
    cb.m_collisionFilterGroup = kBodyGroup;
    cb.m_collisionFilterMask = MaskOf(solids);
    m.world->dynamics.rayTest(a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    auto* body = static_cast<Body*>(cb.m_collisionObject->getUserPointer());
    RaycastHit hit;
    hit.body = body->object.get();
    // For a compound the index names the child, and so the collider. For a static mesh it names a
    // triangle, say 40, while shapeParts has a single entry, so the first is used.
    const bool compound = body->shapeParts.size() > 0 && body->type != BodyType::Static;
    hit.collider = compound && cb.part >= 0 && cb.part < static_cast<int>(body->shapeParts.size())
                       ? body->shapeParts[cb.part]
                       : body->shapeParts.front();
    hit.point = Ry(cb.m_hitPointWorld);
    hit.normal = Ry(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * maxDistance;
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(Vec3 from, Vec3 to, float radius,
                                                   const GameObject* ignore, Solids solids) {
    Impl& m = *impl_;
    m.Flush();
    if (!m.world || radius <= 0) return std::nullopt;
    // A sweep needs some length, so a cast on the spot is nudged up by 0.0001.
    if (from == to) to = from + Vec3{0, 1e-4f, 0};
    btSphereShape sphere(radius);
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        Callback(const btVector3& f, const btVector3& t, Impl& i, const GameObject* r)
            : ClosestConvexResultCallback(f, t), impl(i), root(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ClosestConvexResultCallback::needsCollision(proxy) &&
                   !impl.Ignored(static_cast<btCollisionObject*>(proxy->m_clientObject), root);
        }
        Impl& impl;
        const GameObject* root;
    } cb(Bt(from), Bt(to), m, m.RootOf(ignore));
    cb.m_collisionFilterGroup = kBodyGroup;
    cb.m_collisionFilterMask = MaskOf(solids);
    btTransform a(btQuaternion::getIdentity(), Bt(from));
    btTransform b(btQuaternion::getIdentity(), Bt(to));
    m.world->dynamics.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    auto* body = static_cast<Body*>(cb.m_hitCollisionObject->getUserPointer());
    RaycastHit hit;
    hit.body = body->object.get();
    // The callback keeps no child index, so a hit on a compound is given as the body's first shape
    // part.
    hit.collider = body->shapeParts.front();
    hit.point = Ry(cb.m_hitPointWorld);
    hit.normal = Ry(cb.m_hitNormalWorld.normalized());
    hit.distance = cb.m_closestHitFraction * (to - from).Magnitude();
    return hit;
}

// Lists the solid colliders touching the sphere, each once, ordered by body id and then part
// index.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius,
                                                   const GameObject* ignore, Solids solids) {
    Impl& m = *impl_;
    m.Flush();
    if (!m.world || radius <= 0) return {};
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        Callback(Impl& i, const GameObject* r) : impl(i), root(r) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            return ContactResultCallback::needsCollision(proxy) &&
                   !impl.Ignored(static_cast<btCollisionObject*>(proxy->m_clientObject), root);
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int,
                                 int i0, const btCollisionObjectWrapper* w1, int, int i1) override {
            if (cp.getDistance() > 0) return 0;
            // One of the two is the probe; the other is the body, with its part index.
            const bool first = w0->getCollisionObject()->getUserPointer() != nullptr;
            // The probe has no user pointer while every body does, which tells the two sides apart
            // whichever order Bullet passes them in.
            const btCollisionObject* o =
                first ? w0->getCollisionObject() : w1->getCollisionObject();
            const int index = first ? i0 : i1;
            auto* body = static_cast<Body*>(o->getUserPointer());
            if (!body) return 0;
            Collider* part = body->shapeParts.front();
            if (body->type != BodyType::Static && index >= 0 &&
                index < static_cast<int>(body->shapeParts.size()))
                part = body->shapeParts[index];
            found.emplace(std::pair{body->id, index}, part);
            return 0;
        }
        Impl& impl;
        const GameObject* root;
        std::map<std::pair<int, int>, Collider*> found;
    } cb(m, m.RootOf(ignore));
    cb.m_collisionFilterGroup = kBodyGroup;
    cb.m_collisionFilterMask = MaskOf(solids);
    m.world->dynamics.contactTest(&probe, cb);
    std::vector<Collider*> out;
    // A mesh may be found once per triangle, under different indices but as the same collider, so
    // repeats are dropped here.
    for (auto& [key, c] : cb.found)
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Pushes each dynamic body in reach once, however many of its parts the sphere touches, through
// its centre of mass and thus without spin.
void PhysicsWorld::AddExplosionImpulse(Vec3 center, float radius, float impulse,
                                       const GameObject* ignore) {
    Impl& m = *impl_;
    std::set<int> pushed;
    for (Collider* c : OverlapSphere(center, radius, ignore)) {
        auto id = m.bodyOf.find(c);
        if (id == m.bodyOf.end() || !pushed.insert(id->second).second) continue;
        Body& body = *m.bodies.at(id->second);
        btRigidBody* rigid = body.rigid();
        if (!rigid || body.type != BodyType::Dynamic) continue;
        Vec3 away = Ry(rigid->getCenterOfMassPosition()) - center;
        const float d = away.Magnitude();
        // At the blast's very centre there is no direction to take, and dividing by d would fail,
        // so the push goes straight up.
        away = d > 1e-3f ? away / d : Vec3::up();
        // A little lift, so a blast throws a car rather than sliding it.
        away = (away + Vec3{0, 0.5f, 0}).Normalized();
        // Falls off evenly: at distance 2 with radius 8 the share is 0.75, so an impulse of 400
        // pushes with 300. A body touched at its edge may have its centre beyond the radius, and
        // the clamp then gives 0.
        const float share = std::clamp(1 - d / radius, 0.0f, 1.0f);
        // A sleeping body would not move on the impulse alone.
        rigid->activate(true);
        rigid->applyCentralImpulse(Bt(away * (impulse * share)));
    }
}

// Moves the object and its body at once, without waiting for the next step, so a query made right
// after finds it there.
void PhysicsWorld::Teleport(GameObject& object, Vec3 position, Quat rotation) {
    object.transform().SetPositionAndRotation(position, rotation.Normalized());
    impl_->Flush();
    if (Body* body = impl_->BodyAtOrAbove(object)) impl_->SyncIn(*body);
}

Vec3 PhysicsWorld::VelocityOf(const GameObject& object) {
    impl_->Flush();
    Body* body = impl_->BodyAtOrAbove(object);
    if (!body || !body->rigid()) return {};
    return Ry(body->rigid()->getLinearVelocity());
}

// Unlike VelocityOf this builds nothing, so an object whose first colliders are still queued reads
// as zero.
Vec3 PhysicsWorld::BuiltVelocityOf(const GameObject& object) const {
    Body* body = impl_->BodyAtOrAbove(object);
    if (!body || !body->rigid()) return {};
    return Ry(body->rigid()->getLinearVelocity());
}

// Extenders are asked only while a moving body is built, so bodies that already exist get nothing
// from a new one.
void PhysicsWorld::AddExtender(std::unique_ptr<BodyExtender> extender) {
    impl_->extenders.push_back(std::move(extender));
}

std::span<const std::unique_ptr<BodyExtender>> PhysicsWorld::Extenders() const {
    return impl_->extenders;
}

// Looks at the object's own body only, not at one above it. The span points into that body and is
// dead once the body is dropped or rebuilt.
std::span<const std::unique_ptr<BodyExtension>> PhysicsWorld::ExtensionsOf(
    const GameObject& object) {
    impl_->Flush();
    if (Body* body = impl_->BodyOf(&object)) return body->extensions;
    return {};
}

// Counts built bodies, triggers included; queued colliders are not in it.
int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

int PhysicsWorld::stepCount() const {
    return impl_->steps;
}

// Not for a trigger's body, whose ghost object makes rigid() null.
btRigidBody& RigidBodyOf(PhysicsBody& body) {
    return *body.rigid();
}

btDiscreteDynamicsWorld& DynamicsOf(PhysicsBody& body) {
    return body.world->Dynamics();
}

float MassOf(const PhysicsBody& body) {
    return body.mass;
}

std::unique_ptr<btVehicleRaycaster> WheelRaycasterFor(PhysicsBody& body) {
    return std::make_unique<WheelRaycaster>(body.world->Dynamics(), *body.rigid());
}

// Lets an extension apply a move of the object before the next step; as in SyncIn, nothing is
// placed if the pose is unchanged.
void PlaceFromObject(PhysicsBody& body) {
    body.world->SyncIn(body);
}

}  // namespace ry

#pragma once
// A physics world on a test engine, with a floor, and walls and crates where a test puts them.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace ry::test {

inline constexpr int kCarLayer = 8;
inline constexpr int kWallLayer = 9;

struct PhysicsTestScene {
    PhysicsTestScene() {
        GameObject* floor = w.engine.CreateGameObject("Floor");
        floor->layer = kWallLayer;
        // The slab is 1 thick and centred at -0.5, so its top lies at y = 0 and heights read as
        // height above the floor.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};
    }

    GameObject* Wall(const std::string& name, Vec3 at, Vec3 size) {
        GameObject* wall = w.engine.CreateGameObject(name);
        wall->layer = kWallLayer;
        wall->transform().SetPosition(at);
        wall->AddComponent<BoxCollider>()->size = size;
        return wall;
    }

    // A dynamic box of its own.
    GameObject* Crate(const std::string& name, Vec3 at, float mass = 10) {
        GameObject* crate = w.engine.CreateGameObject(name);
        crate->transform().SetPosition(at);
        auto* box = crate->AddComponent<BoxCollider>();
        box->bodyType = BodyType::Dynamic;
        box->mass = mass;
        return crate;
    }

    void Wait(double seconds) { w.Wait(seconds); }

    TestWorld w;
    // Must stay below `w`: members are built in order of declaration, and this one takes w's
    // engine.
    PhysicsWorld physics{w.engine};
};

}  // namespace ry::test

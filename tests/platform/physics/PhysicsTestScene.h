/*
 * Lays the floor on construction and adds walls and cars on request, all in the one engine held by
 * `w`. Objects are only placed here; the simulation runs when a test calls Wait or steps frames on
 * `w`. It can serve as a base of a fixture or as a local variable when a test needs several fresh
 * worlds.
 */
#pragma once
// A physics world on a test engine, with a floor and cars like the battle's.
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle/CarController.h"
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

    // A car root as the battle builds one: controller, dynamic box body, four wheels.
    CarController* Car(const std::string& name, Vec3 at, float yaw = 0,
                       const std::string& tag = "Untagged") {
        GameObject* root = w.engine.CreateGameObject(name);
        root->SetTag(tag);
        root->layer = kCarLayer;
        root->transform().SetPositionAndRotation(at, Quat::AngleAxis(yaw, Vec3::up()));
        auto* car = root->AddComponent<CarController>();
        // Only the bit of the car layer is set, so walls and the floor do no damage unless a test
        // widens the mask.
        car->damageLayers = 1u << kCarLayer;
        auto* box = root->AddComponent<BoxCollider>();
        box->size = {2, 1, 4.2f};
        box->bodyType = BodyType::Dynamic;
        box->mass = 1300;
        for (int k = 0; k < 4; ++k) {
            GameObject* wheel = w.engine.CreateGameObject("Wheel_" + std::to_string(k), root);
            wheel->layer = kCarLayer;
            // Even wheels are left and odd ones right; 0 and 1 are in front. A wheel's lowest
            // point is 0.3 + 0.45 = 0.75 below the root and the box's is 0.5, which leaves 0.25 of
            // clearance.
            wheel->transform().localPosition = {k % 2 ? 0.95f : -0.95f, -0.3f,
                                                k < 2 ? 1.35f : -1.35f};
            wheel->AddComponent<SphereCollider>()->radius = 0.45f;
        }
        // These three repeat the sizes and offsets of the wheel objects above and have to change
        // together with them.
        car->wheelRadius = 0.45f;
        car->wheelTrack = 0.95f;
        car->wheelBase = 1.35f;
        return car;
    }

    void Wait(double seconds) { w.Wait(seconds); }

    TestWorld w;
    // Must stay below `w`: members are built in order of declaration, and this one takes w's
    // engine.
    PhysicsWorld physics{w.engine};
};

}  // namespace ry::test

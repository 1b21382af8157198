#pragma once
// The physics test scene with the vehicle package on its world, and cars like the battle's,
// each driven by the test's hands when the test takes their wheel.
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ManualDriver.h"
#include "platform/vehicle/Vehicles.h"

namespace ry::test {

struct VehicleTestScene : PhysicsTestScene {
    VehicleTestScene() { Vehicles::Install(physics); }

    // A car root as the battle builds one: controller, dynamic box body, four wheels.
    CarController* Car(const std::string& name, Vec3 at, float yaw = 0,
                       const std::string& tag = "Untagged") {
        GameObject* root = w.engine.CreateGameObject(name);
        root->SetTag(tag);
        root->layer = kCarLayer;
        root->transform().SetPositionAndRotation(at, Quat::AngleAxis(yaw, Vec3::up()));
        auto* car = root->AddComponent<CarController>();
        car->damageLayers = 1u << kCarLayer;
        auto* box = root->AddComponent<BoxCollider>();
        box->size = {2, 1, 4.2f};
        box->bodyType = BodyType::Dynamic;
        box->mass = 1300;
        for (int k = 0; k < 4; ++k) {
            GameObject* wheel = w.engine.CreateGameObject("Wheel_" + std::to_string(k), root);
            wheel->layer = kCarLayer;
            wheel->transform().localPosition = {k % 2 ? 0.95f : -0.95f, -0.3f,
                                                k < 2 ? 1.35f : -1.35f};
            wheel->AddComponent<SphereCollider>()->radius = 0.45f;
        }
        car->wheelRadius = 0.45f;
        car->wheelTrack = 0.95f;
        car->wheelBase = 1.35f;
        return car;
    }

    // The test's hands on the car's wheel: seated as its driver on first use.
    CarControls& Hands(CarController* car) {
        if (auto* hands = dynamic_cast<ManualDriver*>(car->driver())) return hands->controls;
        hands_.push_back(std::make_unique<ManualDriver>());
        car->SetDriver(hands_.back().get());
        return hands_.back()->controls;
    }

    std::vector<std::unique_ptr<ManualDriver>> hands_;
};

}  // namespace ry::test

#pragma once
// The raycast vehicles under the cars: an extension of the physics world's bodies. A moving
// body whose object has a CarController gets four raycast wheels in place of the sphere
// colliders right below it; each fixed step the car's controls drive it, and a car left on its
// side or roof (or hung on a prop) is set back on its wheels. The car hears its collisions
// after the step.
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/physics/BodyExtension.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class PhysicsWorld;

// What the world knows of one car, for drivers and tests.
struct CarState {
    Vec3 velocity{};
    float forwardSpeed = 0;  // m/s along the car's forward axis
    int wheelsOnGround = 0;
    float upsideDownSeconds = 0;
};

class Vehicles : public BodyExtender {
public:
    // Cars get their vehicles in `world` from now on (once per world; before the scene's
    // cars join it).
    static void Install(PhysicsWorld& world);
    // None when the car's engine has no physics, the car no body of its own, or its body no
    // vehicle (a kinematic car).
    static std::optional<CarState> StateOf(const CarController& car);

    std::unique_ptr<BodyExtension> Extend(GameObject& owner, BodyPlan& plan) override;
    // The step's collisions reach their cars.
    void AfterStep() override;

private:
    class RaycastCar;
    // A car's collision, held weakly until it is handed over after the step.
    struct Hit {
        Ref<CarController> car;
        Ref<GameObject> other;
        CarCollision collision;
    };

    std::vector<Hit> hits_;
};

}  // namespace ry

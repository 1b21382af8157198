#pragma once
// How a battle car looks and sounds beyond its meshes, on a child of the car's root: its
// wheels turn with its speed and steer with its driver, dust or spray flies behind it, its
// tyres leave skid marks when it slides or brakes hard, it smokes below half health and burns
// below a quarter, its body darkens and dents as it takes hits, and a destroyed car leaves a
// burning wreck and a blast. Its engine note follows the throttle and the speed, and its tyres
// squeal as they slide. All of it goes to the renderer's particle pool and the sound bus,
// never back into the game: the car drives and scores the same with or without it. It reads
// only the car's transform, controls and health, never the physics world (whose queries
// take in waiting bodies, which would move when the game's bodies join it).
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/CarController.h"

namespace ry {

class Engine;
class HealthManager;
class MeshRenderer;

class CarLooks : public Component {
public:
    float wheelRadius = 0.4f;
    float idleHz = 45;  // the engine's note at idle

    // What the ground throws up behind the wheels, for the arena being built (dust, or spray
    // off the WhirlPool's wet floor).
    static void SetGroundSpray(Engine& engine, Color color);
    // Sparks, a shake of the view and a thud for a collision the vehicle package reports.
    static void Collided(CarController& car, const CarCollision& collision, bool damaging);

    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Next();  // 0..1, this car's own sequence
    void Wreck();

    Ref<CarController> car_;
    HealthManager* health_ = nullptr;
    MeshRenderer* body_ = nullptr;
    std::array<MeshRenderer*, 4> wheels_{};
    int fullHealth_ = 100;
    float spin_ = 0;
    Vec3 lastPos_{};
    bool hasLast_ = false;
    float dustDue_ = 0, smokeDue_ = 0;
    std::array<Vec3, 2> lastMark_{};
    bool marking_ = false;
    bool wrecked_ = false;
    float near_ = 0, loud_ = 0;  // as of the last frame
    bool playing_ = false;
    std::uint32_t seed_ = 1;
};

}  // namespace ry

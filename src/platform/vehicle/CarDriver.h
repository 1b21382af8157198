#pragma once
// Who drives a car. Each car has at most one driver (the player's hands, an AI, the autoplay
// bot, a script), and the car asks it for its controls once per fixed step, as its physics
// takes them: what a car drove with is what its driver handed it at that step, and nothing
// else reaches the wheel.
namespace ry {

class CarController;

// A car's controls for one fixed step.
struct CarControls {
    float throttle = 0;  // -1 (reverse) .. 1
    float steer = 0;     // -1 left .. 1 right
    bool brake = false;
    // Edges, true for the one step after a press: the rocket and the camera change. The
    // driver that took the press has already handed it to the battle as the press of its
    // button; the car carries it so that a step shows everything its driver did.
    bool fire = false;
    bool camera = false;

    constexpr bool operator==(const CarControls&) const = default;
};

class CarDriver {
public:
    CarDriver() = default;
    CarDriver(const CarDriver&) = delete;
    CarDriver& operator=(const CarDriver&) = delete;
    // Leaves its car, which keeps the controls it last had.
    virtual ~CarDriver();

    // The car it drives (seated by CarController::SetDriver), or none.
    CarController* car() const { return car_; }

    // The controls of `car`'s next fixed step. Asked inside the physics step, once a step:
    // answer from what the driver holds and touch nothing else.
    virtual CarControls NextControls(const CarController& car) = 0;

private:
    friend class CarController;
    CarController* car_ = nullptr;
};

}  // namespace ry

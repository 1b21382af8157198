// How each garage car drives, as cars.json tunes it, on a flat yard through the game's own
// physics and controls (one run each, not a timing): `accel_s` from rest to 15 m/s at full
// throttle, `top_mps` after 20 s of it, the diameter of the circle its middle drives at full lock
// while the throttle holds 5 and 15 m/s (`circle5_m`, `circle15_m`, with the most its tail slid
// out, in degrees at the rear axle, `slip15_deg`, and the least its roof pointed up,
// `upright15`), the same flat out at full lock (`slip_top_deg`, `upright_top`) and flicked from
// lock to lock (`slip_flick_deg`), and `reverse_mps`: the speed backwards after 2 s of Down
// alone, from nose against a wall.
//   scripts/bench --benchmark_filter=CarHandling
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/backends/sdl/DrivingInput.h"
#include "content/BattleContent.h"
#include "content/BattleParts.h"
#include "platform/content/Content.h"
#include "platform/device/FakeDevice.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/MemoryPreferenceStore.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/ManualDriver.h"
#include "platform/vehicle/Vehicles.h"

namespace ry {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kPi = 3.14159265f;

struct Yard {
    Yard() : device(engine.events()) {
        engine.SetStore(&store);
        engine.SetDevice(&device);
        Vehicles::Install(physics);
        GameObject* floor = engine.CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {600, 1, 600};
    }
    CarController& Car(const PlayerCarsDef& cars, int index, Vec3 at = {0, 0.6f, 0}) {
        GameObject* root = engine.Instantiate(
            PlayerCarPrefab(cars, cars.cars[static_cast<std::size_t>(index)]), at, {});
        CarController& car = *root->GetComponent<CarController>();
        car.SetDriver(&hands);
        hands.controls.brake = true;
        Wait(1);
        hands.controls.brake = false;
        return car;
    }
    void Wait(double seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60 + 0.5); ++k) engine.Frame(kFrame);
    }
    float Speed(const CarController& car) const {
        const auto s = Vehicles::StateOf(car);
        return s ? s->forwardSpeed : 0.0f;
    }

    Engine engine;
    MemoryPreferenceStore store;
    FakeDevice device;
    PhysicsWorld physics{engine};
    ManualDriver hands;
};

struct Circle {
    float diameter = 0;
    float slipDegrees = 0;
    float upright = 1;
};

// The least-squares circle through the points (the algebraic fit: it needs no first guess).
float FittedDiameter(const std::vector<Vec2>& p) {
    double sx = 0, sy = 0;
    for (Vec2 q : p) sx += q.x, sy += q.y;
    const double mx = sx / static_cast<double>(p.size()), my = sy / static_cast<double>(p.size());
    double suu = 0, svv = 0, suv = 0, suuu = 0, svvv = 0, suvv = 0, svuu = 0;
    for (Vec2 q : p) {
        const double u = q.x - mx, v = q.y - my;
        suu += u * u, svv += v * v, suv += u * v;
        suuu += u * u * u, svvv += v * v * v, suvv += u * v * v, svuu += v * u * u;
    }
    const double det = suu * svv - suv * suv;
    if (std::fabs(det) < 1e-9) return 0;
    const double bu = (suuu + suvv) / 2, bv = (svvv + svuu) / 2;
    const double uc = (bu * svv - bv * suv) / det, vc = (bv * suu - bu * suv) / det;
    const double r2 = uc * uc + vc * vc + (suu + svv) / static_cast<double>(p.size());
    return static_cast<float>(2 * std::sqrt(r2));
}

enum class Lock {
    Held,     // full lock, the throttle holding the entry speed
    FlatOut,  // full lock at top speed, the throttle held down
    Flicked,  // from lock to lock every 0.6 s at top speed, the throttle held down
};

// The circle the car's middle draws once it has settled into the turn, how far its tail slid
// and how far it leaned.
Circle TurningCircle(const PlayerCarsDef& cars, int index, Lock lock, float speed = 0) {
    Yard yard;
    CarController& car = yard.Car(cars, index);
    CarControls& c = yard.hands.controls;
    auto hold = [&] {
        c.throttle =
            lock != Lock::Held ? 1.0f : std::clamp((speed - yard.Speed(car)) * 0.8f, -1.0f, 1.0f);
    };
    const float entry = lock == Lock::Held ? speed : car.maxSpeed - 0.2f;
    for (int k = 0; k < 60 * 10 && yard.Speed(car) < entry; ++k) {
        c.throttle = 1;
        yard.Wait(kFrame);
    }
    c.steer = 1;
    for (int k = 0; k < 60 * 3 && lock == Lock::Held; ++k) {
        hold();
        yard.Wait(kFrame);
    }
    Circle out;
    std::vector<Vec2> path;
    // The tail slides when the rear axle moves off the car's heading; a car that grips turns
    // about a point in line with its rear axle.
    auto rearAxle = [&] {
        return car.transform().position() - car.transform().forward() * car.wheelBase;
    };
    Vec3 rearBefore = rearAxle();
    Vec3 headingBefore = car.transform().forward();
    for (int k = 0; k < 60 * 6; ++k) {
        hold();
        if (lock == Lock::Flicked) c.steer = (k / 36) % 2 == 0 ? 1.0f : -1.0f;
        yard.Wait(kFrame);
        const Transform& t = car.transform();
        path.push_back({t.position().x, t.position().z});
        const Vec3 rear = rearAxle();
        const Vec3 v = rear - rearBefore;
        rearBefore = rear;
        // The heading halfway through the move.
        const Vec3 f = (t.forward() + headingBefore) * 0.5f;
        headingBefore = t.forward();
        if (std::hypot(v.x, v.z) > kFrame) {
            const float slip = std::fabs(std::atan2(f.x * v.z - f.z * v.x, f.x * v.x + f.z * v.z));
            out.slipDegrees = std::max(out.slipDegrees, slip * 180 / kPi);
        }
        out.upright = std::min(out.upright, t.up().y);
    }
    out.diameter = FittedDiameter(path);
    return out;
}

struct Straight {
    float accelSeconds = 0;
    float top = 0;
};

Straight FullThrottle(const PlayerCarsDef& cars, int index) {
    Yard yard;
    // 20 s at the top speed of the fastest car stays on the yard.
    CarController& car = yard.Car(cars, index, {0, 0.6f, -250});
    yard.hands.controls.throttle = 1;
    Straight out;
    for (int k = 0; k < 60 * 20; ++k) {
        yard.Wait(kFrame);
        out.top = std::max(out.top, yard.Speed(car));
        if (out.accelSeconds == 0 && yard.Speed(car) >= 15)
            out.accelSeconds = static_cast<float>((k + 1) * kFrame);
    }
    return out;
}

// Nosed into a wall as the opening ram leaves it, then Down alone.
float OffTheWall(const PlayerCarsDef& cars, int index) {
    Yard yard;
    GameObject* wall = yard.engine.CreateGameObject("Wall");
    wall->transform().SetPosition({0, 1.5f, 12});
    wall->AddComponent<BoxCollider>()->size = {40, 3, 1};
    CarController& car = yard.Car(cars, index);
    yard.hands.controls.throttle = 1;
    yard.Wait(3);
    HeldKeys down;
    ApplyKey(down, Key::Down, true);
    yard.hands.controls = MapDriving(down, {}, {}, 1280, 720);
    yard.Wait(2);
    return -yard.Speed(car);
}

void CarHandling(benchmark::State& state) {
    ContentLibrary content;
    const PlayerCarsDef cars = LoadPlayerCars(content);
    const int index = static_cast<int>(state.range(0));
    state.SetLabel(cars.cars[static_cast<std::size_t>(index)].name);
    for (auto _ : state) {
        const Straight straight = FullThrottle(cars, index);
        state.counters["accel_s"] = straight.accelSeconds;
        state.counters["top_mps"] = straight.top;
        const Circle slow = TurningCircle(cars, index, Lock::Held, 5);
        const Circle fast = TurningCircle(cars, index, Lock::Held, 15);
        state.counters["circle5_m"] = slow.diameter;
        state.counters["circle15_m"] = fast.diameter;
        state.counters["slip15_deg"] = fast.slipDegrees;
        state.counters["upright15"] = fast.upright;
        const Circle flatOut = TurningCircle(cars, index, Lock::FlatOut);
        state.counters["slip_top_deg"] = flatOut.slipDegrees;
        state.counters["upright_top"] = flatOut.upright;
        const Circle flicked = TurningCircle(cars, index, Lock::Flicked);
        state.counters["slip_flick_deg"] = flicked.slipDegrees;
        state.counters["reverse_mps"] = OffTheWall(cars, index);
    }
}

BENCHMARK(CarHandling)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ry

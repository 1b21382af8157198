// The cars and the rocket as the shipped content builds them, on real physics: every garage car
// turns a circle that fits the yard without spinning and backs off a wall with Down alone, the
// rocket flies its whole range and its fuse goes off only close to a car, and every car takes
// the content's collision threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "app/backends/sdl/DrivingInput.h"
#include "content/BattleContent.h"
#include "content/BattleParts.h"
#include "platform/content/Content.h"
#include "platform/engine/Engine.h"
#include "platform/vehicle/VehicleTestScene.h"
#include "platform/weapon/Rocket.h"

namespace ry::test {
namespace {

std::vector<GameObject*> blasted;

void RecordBlast(Collider& c) {
    blasted.push_back(&c.gameObject().root());
}

// Where the player's car fires from: the middle of the open floor's near half, facing across it.
constexpr Vec3 kShooterAt{0, 0.8f, -60};

class BattleCarsTest : public ::testing::Test, public VehicleTestScene {
protected:
    void SetUp() override {
        Rocket::SetExplosionRule(&RecordBlast);
        blasted.clear();
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    CarController* PlayerCar(Vec3 at, std::size_t index = 0) {
        GameObject* car = w.engine.Instantiate(PlayerCarPrefab(cars, cars.cars.at(index)), at, {});
        return car->GetComponent<CarController>();
    }
    // An enemy of `kind` at its own top speed, parked: the run's AI drivers are off.
    CarController* EnemyCar(Vec3 at, const EnemyKindDef& kind) {
        AIDriver::SetDriversOn(w.engine, false);
        GameObject* car = w.engine.Instantiate(
            EnemyPrefab("Enemy", kind, enemies, cars.minCollisionForce, 1, 0.5f), at, {});
        return car->GetComponent<CarController>();
    }
    // The shipped car's own launcher, settled on the floor, fires once.
    Ref<Rocket> Fire(CarController& shooter) {
        w.Wait(0.5);
        shooter.gameObject().GetComponentInChildren<LauncherController>()->Fire();
        std::vector<Rocket*> flying = w.engine.FindObjectsOfType<Rocket>();
        EXPECT_EQ(flying.size(), 1u);
        return Ref<Rocket>(flying.empty() ? nullptr : flying.front());
    }
    bool Blasted(const CarController* car) const {
        return std::find(blasted.begin(), blasted.end(), &car->gameObject()) != blasted.end();
    }

    ContentLibrary content;
    PlayerCarsDef cars = LoadPlayerCars(content);
    EnemiesDef enemies = LoadEnemies(content);
};

// The circle through a path's points (the least-squares fit about their mean): its diameter.
float Diameter(const std::vector<Vec2>& path) {
    double mx = 0, my = 0;
    for (Vec2 p : path) mx += p.x, my += p.y;
    mx /= static_cast<double>(path.size());
    my /= static_cast<double>(path.size());
    double uu = 0, vv = 0, uv = 0, uuu = 0, vvv = 0, uvv = 0, vuu = 0;
    for (Vec2 p : path) {
        const double u = p.x - mx, v = p.y - my;
        uu += u * u, vv += v * v, uv += u * v;
        uuu += u * u * u, vvv += v * v * v, uvv += u * v * v, vuu += v * u * u;
    }
    const double det = uu * vv - uv * uv;
    const double bu = (uuu + uvv) / 2, bv = (vvv + vuu) / 2;
    const double uc = (bu * vv - bv * uv) / det, vc = (bv * uu - bu * uv) / det;
    return static_cast<float>(
        2 * std::sqrt(uc * uc + vc * vc + (uu + vv) / static_cast<double>(path.size())));
}

struct Turn {
    float diameter = 0;     // m, of the circle the car's middle draws
    float widestSlide = 0;  // degrees the rear axle moved off the heading
};

// Full lock with the throttle holding `speed`, settled into the turn.
Turn FullLock(std::size_t index, float speed) {
    VehicleTestScene scene;
    ContentLibrary content;
    const PlayerCarsDef cars = LoadPlayerCars(content);
    GameObject* root =
        scene.w.engine.Instantiate(PlayerCarPrefab(cars, cars.cars.at(index)), {0, 0.8f, -60}, {});
    CarController* car = root->GetComponent<CarController>();
    CarControls& hands = scene.Hands(car);
    auto speedNow = [&] { return Vehicles::StateOf(*car)->forwardSpeed; };
    scene.w.Wait(0.5);
    hands.throttle = 1;
    for (int k = 0; k < 600 && speedNow() < speed; ++k) scene.w.Frames(1);
    hands.steer = 1;
    Turn turn;
    std::vector<Vec2> path;
    auto rear = [&] {
        return car->transform().position() - car->transform().forward() * car->wheelBase;
    };
    Vec3 before = rear();
    for (int k = 0; k < 60 * 8; ++k) {
        hands.throttle = std::clamp((speed - speedNow()) * 0.8f, -1.0f, 1.0f);
        const Vec3 heading = car->transform().forward();
        scene.w.Frames(1);
        const Vec3 moved = rear() - before;
        before = rear();
        if (k < 60 * 3) continue;
        const Vec3 at = car->transform().position();
        path.push_back({at.x, at.z});
        const Vec3 f = (heading + car->transform().forward()) * 0.5f;
        if (std::hypot(moved.x, moved.z) < 0.02f) continue;
        const float slip = std::atan2(f.x * moved.z - f.z * moved.x, f.x * moved.x + f.z * moved.z);
        turn.widestSlide = std::max(turn.widestSlide, std::fabs(slip) * 57.29578f);
    }
    turn.diameter = Diameter(path);
    return turn;
}

TEST(GarageCarHandling, EveryCarTurnsACircleThatFitsTheYardWithoutSpinning) {
    ContentLibrary content;
    const PlayerCarsDef cars = LoadPlayerCars(content);
    for (std::size_t i = 0; i < cars.cars.size(); ++i) {
        SCOPED_TRACE(cars.cars[i].name);
        const Turn slow = FullLock(i, 5);
        const Turn fast = FullLock(i, 15);
        EXPECT_LE(slow.diameter, 10.0f);
        EXPECT_LE(fast.diameter, 20.0f);
        EXPECT_GT(fast.diameter, 8.0f) << "not a spin on the spot";
        EXPECT_LT(fast.widestSlide, cars.cars[i].handling.maxSlide + 3) << "a spin";
    }
}

TEST(GarageCarHandling, EveryCarBacksOffAWallWithDownAlone) {
    ContentLibrary content;
    const PlayerCarsDef cars = LoadPlayerCars(content);
    HeldKeys down;
    ApplyKey(down, Key::Down, true);
    for (std::size_t i = 0; i < cars.cars.size(); ++i) {
        SCOPED_TRACE(cars.cars[i].name);
        VehicleTestScene scene;
        scene.Wall("Wall", {0, 1.5f, 10}, {30, 3, 1});
        CarController* car =
            scene.w.engine.Instantiate(PlayerCarPrefab(cars, cars.cars[i]), {0, 0.8f, 0}, {})
                ->GetComponent<CarController>();
        scene.Hands(car).throttle = 1;
        scene.w.Wait(3);
        scene.Hands(car) = MapDriving(down, {}, {}, 1280, 720);
        scene.w.Wait(2);
        EXPECT_LT(Vehicles::StateOf(*car)->forwardSpeed, -5.0f);
    }
}

struct RangeCase {
    float fromLifetime;  // s after the rocket's lifetime (before it, when negative)
    bool flying;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.fromLifetime << " s from its lifetime";
}

class RocketRangeTest : public BattleCarsTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RocketRangeTest, OverOpenFloorTheRocketFliesUntilItsLifetimeAndNoLonger) {
    const RangeCase& c = GetParam();
    const RocketDef& def = cars.rocket;
    CarController* shooter = PlayerCar(kShooterAt);
    Ref<Rocket> rocket = Fire(*shooter);
    ASSERT_TRUE(rocket);
    const float start = rocket->transform().position().z;
    const float seconds = def.lifetime + c.fromLifetime;
    w.Wait(seconds);
    ASSERT_EQ(static_cast<bool>(rocket), c.flying) << seconds << " s after the shot";
    if (c.flying) {
        const float flown = rocket->transform().position().z - start;
        EXPECT_NEAR(flown, def.speed * seconds, def.speed * 0.05f) << "at its own speed";
    }
    EXPECT_FALSE(Blasted(shooter));
}

INSTANTIATE_TEST_SUITE_P(Shipped, RocketRangeTest,
                         ::testing::Values(RangeCase{-0.1f, true}, RangeCase{0.1f, false}),
                         [](const auto& info) { return std::to_string(info.index); });

struct FuseCase {
    float aside;  // m between the rocket's line and the car's centre
    bool blasted;
};
void PrintTo(const FuseCase& c, std::ostream* os) {
    *os << c.aside << " m aside";
}

class RocketFuseTest : public BattleCarsTest, public ::testing::WithParamInterface<FuseCase> {};

TEST_P(RocketFuseTest, TheRocketGoesOffBesideACarOnlyWithinItsHitRadius) {
    const FuseCase& c = GetParam();
    CarController* shooter = PlayerCar(kShooterAt);
    const EnemyKindDef& kind = enemies.kinds.at(0);
    CarController* enemy = EnemyCar(kShooterAt + Vec3{c.aside, 0, 25}, kind);
    Ref<Rocket> rocket = Fire(*shooter);
    ASSERT_TRUE(rocket);
    // Well past the car: a rocket that let it by flies on.
    w.Wait(40 / cars.rocket.speed);
    EXPECT_EQ(Blasted(enemy), c.blasted)
        << c.aside << " m aside of a car " << kind.body.size.x << " m wide";
    EXPECT_EQ(static_cast<bool>(rocket), !c.blasted);
    EXPECT_FALSE(Blasted(shooter));
}

INSTANTIATE_TEST_SUITE_P(Shipped, RocketFuseTest,
                         ::testing::Values(FuseCase{1.8f, true}, FuseCase{3, false},
                                           FuseCase{4.5f, false}),
                         [](const auto& info) { return std::to_string(info.index); });

struct ThresholdCase {
    float speed;  // m/s of the ram, closing and taken away alike
    bool damaging;
};
void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << "a ram at " << c.speed << " m/s";
}

class CollisionThresholdTest : public BattleCarsTest,
                               public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CollisionThresholdTest, EveryCarTakesTheContentsThreshold) {
    const ThresholdCase& c = GetParam();
    std::vector<CarController*> built;
    for (std::size_t i = 0; i < cars.cars.size(); ++i)
        built.push_back(PlayerCar({6.0f * static_cast<float>(i), 0.8f, 0}, i));
    for (std::size_t k = 0; k < enemies.kinds.size(); ++k)
        built.push_back(EnemyCar({6.0f * static_cast<float>(k), 0.8f, 20}, enemies.kinds[k]));
    for (std::size_t i = 0; i < built.size(); ++i) {
        CarController* car = built[i];
        SCOPED_TRACE(car->gameObject().name());
        GameObject* rammed = &built[(i + 1) % built.size()]->gameObject();
        EXPECT_EQ(car->IsDamaging(CarCollision{rammed, 1, c.speed, c.speed}), c.damaging)
            << "a ram at " << c.speed << " m/s against a threshold of " << car->minCollisionForce;
    }
}

// The content asks for 4.4 m/s, over the cars' own default of 4: a ram either side of it.
INSTANTIATE_TEST_SUITE_P(Shipped, CollisionThresholdTest,
                         ::testing::Values(ThresholdCase{4.15f, false}, ThresholdCase{4.65f, true}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace ry::test

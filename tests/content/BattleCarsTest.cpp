// The cars and the rocket as the shipped content builds them, on real physics: the rocket
// flies its whole range and its fuse goes off only close to a car, and every car takes the
// content's collision threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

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

// The content asks for 3.5 m/s, under the cars' own default of 4: a ram either side of it.
INSTANTIATE_TEST_SUITE_P(Shipped, CollisionThresholdTest,
                         ::testing::Values(ThresholdCase{3.25f, false}, ThresholdCase{3.75f, true}),
                         [](const auto& info) { return std::to_string(info.index); });

}  // namespace
}  // namespace ry::test

// Cars on the physics world's bodies: they settle on their raycast wheels, drive where they
// are steered (backwards at half speed; Down brakes before it reverses), slide no further than
// their limit, right themselves, and hear each collision once after the step, however long it
// lasts; as bodies they meet triggers, queries and blasts like any other.
#include "platform/vehicle/Vehicles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "platform/vehicle/VehicleTestScene.h"

namespace ry::test {
namespace {

struct Seen {
    std::string car, other;
};
std::vector<Seen> seen;

void Record(CarController& self, GameObject& other) {
    seen.push_back({self.gameObject().name(), other.name()});
}

class VehiclesTest : public ::testing::Test, public VehicleTestScene {
protected:
    void SetUp() override {
        CarController::SetDamageRule(&Record);
        seen.clear();
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
};

// Counts trigger entries on its object.
class EntryCounter : public Component {
public:
    void OnTriggerEnter(Collider& other) override { entered.push_back(other.gameObject().name()); }
    std::vector<std::string> entered;
};

TEST_F(VehiclesTest, ACarSettlesOnItsWheelsAndDrivesWhereItIsSteered) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    w.Wait(1.5);
    Transform& t = car->transform();
    auto state = Vehicles::StateOf(*car);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->wheelsOnGround, 4);
    // On its wheels, the box clear of the floor.
    EXPECT_GT(t.position().y, 0.55f);
    EXPECT_LT(std::fabs(t.position().x) + std::fabs(t.position().z), 0.1f);

    Hands(car).throttle = 1;
    w.Wait(2);
    EXPECT_GT(t.position().z, 5.0f);
    EXPECT_GT(Vehicles::StateOf(*car)->forwardSpeed, 5.0f);
    EXPECT_LE(Vehicles::StateOf(*car)->forwardSpeed, car->maxSpeed + 0.5f);

    // Positive steer turns right (towards +x for a car heading +z).
    Hands(car).steer = 1;
    w.Wait(1);
    EXPECT_GT(t.forward().x, 0.3f);
    EXPECT_GT(t.up().y, 0.9f);

    Hands(car).throttle = 0;
    Hands(car).steer = 0;
    Hands(car).brake = true;
    w.Wait(3);
    EXPECT_LT(Vehicles::StateOf(*car)->velocity.Magnitude(), 0.5f);
}

TEST_F(VehiclesTest, TopSpeedHoldsTheCarBack) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    car->maxSpeed = 8;
    Hands(car).throttle = 1;
    w.Wait(6);
    EXPECT_NEAR(Vehicles::StateOf(*car)->forwardSpeed, 8.0f, 0.8f);
}

TEST_F(VehiclesTest, ACarOnItsRoofIsSetBackOnItsWheels) {
    CarController* car = Car("Car", {0, 2, 0});
    car->transform().SetRotation(Quat::AngleAxis(180, Vec3::forward()));
    w.Wait(1.5);
    EXPECT_LT(car->transform().up().y, 0);
    w.Wait(car->selfRightSeconds + 1.5);
    EXPECT_GT(car->transform().up().y, 0.9f);
    EXPECT_EQ(Vehicles::StateOf(*car)->wheelsOnGround, 4);
}

TEST_F(VehiclesTest, ACarHungOnAPropIsSetBackOnTheFloor) {
    // A low block under the middle of the body: the wheels hang in the air either side.
    Wall("Block", {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f});
    CarController* car = Car("Car", {0, 2.0f, 0});
    w.Wait(1.5);
    ASSERT_LT(Vehicles::StateOf(*car)->wheelsOnGround, 2);
    w.Wait(car->selfRightSeconds + 2);
    EXPECT_GE(Vehicles::StateOf(*car)->wheelsOnGround, 3);
    EXPECT_LT(car->transform().position().y, 1.2f);
}

TEST_F(VehiclesTest, TriggersRaiseOneEntryPerVisitAndNeverBlock) {
    GameObject* zone = w.engine.CreateGameObject("Zone");
    zone->transform().SetPosition({0, 1, 10});
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {6, 2, 2};
    auto* counter = zone->AddComponent<EntryCounter>();

    CarController* car = Car("Car", {0, 0.8f, 0});
    Hands(car).throttle = 1;
    w.Wait(3);
    EXPECT_GT(car->transform().position().z, 14.0f);  // drove through it
    ASSERT_EQ(counter->entered.size(), 1u);
    EXPECT_EQ(counter->entered[0], "Car");
    // No ray, sweep or sphere test sees a trigger.
    EXPECT_FALSE(physics.Raycast({0, 1, 5}, {0, 0, 1}, 8));
    EXPECT_TRUE(physics.OverlapSphere({0, 1, 10}, 0.5f).empty());
}

TEST_F(VehiclesTest, AHardHitReachesTheCarsOncePerCollisionAndAGrazeDoesNot) {
    CarController* a = Car("A", {0, 0.8f, 0});
    CarController* b = Car("B", {0, 0.8f, 30}, 180);
    w.Wait(1);
    Hands(a).throttle = Hands(b).throttle = 1;
    w.Wait(3);
    ASSERT_EQ(seen.size(), 2u);  // each car, once, however long they push on
    EXPECT_EQ(seen[0].other == "B" ? seen[0].car : seen[1].car, "A");
    EXPECT_TRUE((seen[0].car == "A" && seen[0].other == "B") ||
                (seen[0].car == "B" && seen[0].other == "A"));

    // A slow touch: no damaging collision.
    seen.clear();
    CarController* c = Car("C", {20, 0.8f, 0});
    CarController* d = Car("D", {20, 0.8f, 6}, 180);
    w.Wait(1);
    Hands(c).throttle = 1;
    c->maxSpeed = 2;
    float closest = 1e9f;
    for (int k = 0; k < 240; ++k) {
        w.Frames(1);
        closest =
            std::min(closest, Vec3::Distance(c->transform().position(), d->transform().position()));
    }
    EXPECT_LT(closest, 4.4f);  // they touched
    EXPECT_TRUE(seen.empty());
}

struct RamCase {
    float yaw;       // degrees: how the parked car stands across the rammer's path
    float topSpeed;  // m/s of the rammer
};
void PrintTo(const RamCase& c, std::ostream* os) {
    *os << "at " << c.yaw << " degrees, " << c.topSpeed << " m/s";
}

class VehiclesRamTest : public VehiclesTest, public ::testing::WithParamInterface<RamCase> {};

TEST_P(VehiclesRamTest, ARamThatGoesOnPushingIsOneCollision) {
    // Met at an angle, the parked car swings round against the rammer's nose and meets it again
    // with force while the two still touch.
    const RamCase& c = GetParam();
    CarController* a = Car("A", {0, 0.8f, 0});
    CarController* b = Car("B", {0, 0.8f, 40}, c.yaw);
    a->maxSpeed = c.topSpeed;
    w.Wait(0.5);
    Hands(a).throttle = 1;
    for (int k = 0; k < 60 * 8 && seen.empty(); ++k) w.Frames(1);
    ASSERT_FALSE(seen.empty()) << "they never met";
    float furthest = 0;
    for (int k = 0; k < 60 * 2; ++k) {
        w.Frames(1);
        furthest = std::max(furthest,
                            Vec3::Distance(a->transform().position(), b->transform().position()));
    }
    EXPECT_LT(furthest, 4.5f) << "the rammer kept its nose on the other car";
    const auto heard = [](const char* car, const char* other) {
        return std::count_if(seen.begin(), seen.end(),
                             [&](const Seen& s) { return s.car == car && s.other == other; });
    };
    EXPECT_EQ(heard("A", "B"), 1);
    EXPECT_EQ(heard("B", "A"), 1);
    EXPECT_EQ(seen.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Angles, VehiclesRamTest,
                         ::testing::Values(RamCase{110, 14}, RamCase{120, 18}, RamCase{240, 18},
                                           RamCase{240, 22}),
                         [](const auto& info) { return std::to_string(info.index); });

struct ReverseCase {
    float topSpeed;  // m/s forwards
    float throttle;
    float reverseSpeed;  // m/s it backs at, at the most and in the end
};
void PrintTo(const ReverseCase& c, std::ostream* os) {
    *os << "throttle " << c.throttle << " with a top speed of " << c.topSpeed;
}

class VehiclesReverseTest : public VehiclesTest,
                            public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(VehiclesReverseTest, BackwardsACarGoesAtHalfItsTopSpeed) {
    const ReverseCase& c = GetParam();
    CarController* car = Car("Car", {0, 0.8f, 80});
    car->maxSpeed = c.topSpeed;
    w.Wait(0.5);
    Hands(car).throttle = c.throttle;
    float fastest = 0;
    for (int k = 0; k < 60 * 6; ++k) {
        w.Frames(1);
        fastest = std::max(fastest, -Vehicles::StateOf(*car)->forwardSpeed);
    }
    EXPECT_NEAR(fastest, c.reverseSpeed, 0.3f);
    EXPECT_NEAR(-Vehicles::StateOf(*car)->forwardSpeed, c.reverseSpeed, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, VehiclesReverseTest,
                         ::testing::Values(ReverseCase{8, -1, 4}, ReverseCase{18, -1, 9},
                                           ReverseCase{18, -0.5f, 4.5f}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(VehiclesTest, DownBrakesACarRollingForwardAndThenReversesIt) {
    CarController* car = Car("Car", {0, 0.8f, -60});
    car->maxSpeed = 14;
    Hands(car).throttle = 1;
    w.Wait(4);
    ASSERT_GT(Vehicles::StateOf(*car)->forwardSpeed, 12.0f);
    const float rolledFrom = car->transform().position().z;
    Hands(car).throttle = -1;
    float furthest = rolledFrom;
    float stoppedAfter = -1;
    for (int k = 0; k < 60 * 4; ++k) {
        w.Frames(1);
        furthest = std::max(furthest, car->transform().position().z);
        if (stoppedAfter < 0 && Vehicles::StateOf(*car)->forwardSpeed < 0)
            stoppedAfter = static_cast<float>(k) / 60;
    }
    // Braking takes it from 12 m/s to a standstill in well under the 1.6 s and 10 m the engine
    // pulling backwards alone would need, with the tyres still gripping.
    EXPECT_GT(stoppedAfter, 0.0f) << "it never went backwards";
    EXPECT_LT(stoppedAfter, 1.2f);
    EXPECT_LT(furthest - rolledFrom, 9.0f);
    EXPECT_LT(Vehicles::StateOf(*car)->forwardSpeed, -4.0f) << "it reverses once stopped";

    // Up while it rolls back: brakes, then drives forward again.
    Hands(car).throttle = 1;
    w.Wait(2.5);
    EXPECT_GT(Vehicles::StateOf(*car)->forwardSpeed, 4.0f);
}

struct PinnedCase {
    const char* name;
    Vec3 at, size;  // of what the car is nosed into
};

class VehiclesPinnedTest : public VehiclesTest, public ::testing::WithParamInterface<PinnedCase> {};

TEST_P(VehiclesPinnedTest, ACarNosedIntoSomethingBacksOutWithDownAlone) {
    Wall("Block", GetParam().at, GetParam().size);
    CarController* car = Car("Car", {0, 0.8f, 0});
    Hands(car).throttle = 1;
    w.Wait(3);
    const float pinnedAt = car->transform().position().z;
    ASSERT_GT(pinnedAt, 4.0f) << "it never reached it";
    ASSERT_LT(std::fabs(Vehicles::StateOf(*car)->forwardSpeed), 0.5f) << "not pinned";
    Hands(car).throttle = -1;
    w.Wait(2);
    EXPECT_LT(Vehicles::StateOf(*car)->forwardSpeed, -4.0f);
    EXPECT_LT(car->transform().position().z, pinnedAt - 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Obstacles, VehiclesPinnedTest,
                         ::testing::Values(PinnedCase{"Wall", {0, 1.5f, 10}, {30, 3, 1}},
                                           PinnedCase{
                                               "TyreStack", {0, 0.75f, 10}, {2.4f, 1.5f, 2.4f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// How far the rear axle moves off the car's heading, at the most, over `seconds` of flat-out
// full lock.
float WidestSlide(VehicleTestScene& scene, CarController* car, double seconds) {
    float widest = 0;
    auto rear = [&] {
        return car->transform().position() - car->transform().forward() * car->wheelBase;
    };
    Vec3 before = rear();
    for (int k = 0; k < static_cast<int>(seconds * 60); ++k) {
        const Vec3 heading = car->transform().forward();
        scene.w.Frames(1);
        const Vec3 moved = rear() - before;
        before = rear();
        const Vec3 f = (heading + car->transform().forward()) * 0.5f;
        if (std::hypot(moved.x, moved.z) < 0.02f) continue;
        const float slip = std::atan2(f.x * moved.z - f.z * moved.x, f.x * moved.x + f.z * moved.z);
        widest = std::max(widest, std::fabs(slip) * 57.29578f);
    }
    return widest;
}

// Rear tyres with far less grip than the front: unchecked, the tail comes round flat out at
// full lock. The widest slide at the rear axle, in degrees.
float FlatOutAtFullLock(float maxSlide) {
    VehicleTestScene scene;
    CarController* car = scene.Car("Car", {0, 0.8f, -40});
    car->maxSpeed = 16;
    car->grip = 3;
    car->rearGrip = 0.6f;
    car->maxSlide = maxSlide;
    scene.Hands(car).throttle = 1;
    scene.w.Wait(3);
    scene.Hands(car).steer = 1;
    return WidestSlide(scene, car, 4);
}

TEST(VehicleSlides, ALooseTailSlidesUpToTheCarsLimitAndDoesNotSpin) {
    EXPECT_GT(FlatOutAtFullLock(90), 35.0f) << "unchecked, this car spins";
    EXPECT_LT(FlatOutAtFullLock(12), 15.0f);
    EXPECT_GT(FlatOutAtFullLock(12), 9.0f) << "it still slides";
}

TEST_F(VehiclesTest, AWallStopsACarAndIsNamedAsTheOtherBody) {
    Wall("Wall", {0, 1.5f, 15}, {20, 3, 1});
    CarController* car = Car("Car", {0, 0.8f, 0});
    car->damageLayers = ~0u;
    Hands(car).throttle = 1;
    w.Wait(4);
    EXPECT_LT(car->transform().position().z, 14.5f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].other, "Wall");
}

TEST_F(VehiclesTest, QueriesFindSolidsAndLeaveOutTheAskingCar) {
    CarController* a = Car("A", {0, 0.8f, 0});
    CarController* b = Car("B", {0, 0.8f, 10});
    w.Wait(0.5);
    auto hit = physics.Raycast({0, 1, 0}, {0, 0, 1}, 30, &a->gameObject());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, &b->gameObject());
    EXPECT_NEAR(hit->distance, 7.9f, 0.2f);
    auto sweep = physics.SphereCast({0, 1, 0}, {0, 1, 30}, 0.3f, &a->gameObject());
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->body, &b->gameObject());

    auto near = physics.OverlapSphere({0, 1, 4}, 2.5f);
    bool hasA = false, hasB = false;
    for (Collider* c : near) {
        hasA = hasA || &c->gameObject().root() == &a->gameObject();
        hasB = hasB || &c->gameObject().root() == &b->gameObject();
    }
    EXPECT_TRUE(hasA);
    EXPECT_FALSE(hasB);
}

TEST_F(VehiclesTest, ABlastPushesBodiesAway) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    w.Wait(1);
    physics.AddExplosionImpulse({0, 0.5f, -3}, 6, 12000);
    w.Frames(2);
    EXPECT_GT(physics.VelocityOf(car->gameObject()).z, 2.0f);
}

TEST_F(VehiclesTest, DeactivatedAndDestroyedObjectsLeaveTheWorld) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    w.Frames(3);
    EXPECT_EQ(physics.bodyCount(), 2);  // the floor and the car, wheels and all
    car->gameObject().SetActive(false);
    EXPECT_EQ(physics.bodyCount(), 1);
    car->gameObject().SetActive(true);
    w.Frames(3);
    EXPECT_EQ(physics.bodyCount(), 2);
    w.engine.Destroy(&car->gameObject());
    w.Frames(1);
    EXPECT_EQ(physics.bodyCount(), 1);
}

TEST_F(VehiclesTest, TeleportPlacesACarAtRest) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    Hands(car).throttle = 1;
    w.Wait(2);
    physics.Teleport(car->gameObject(), {30, 1, 30}, Quat::AngleAxis(90, Vec3::up()));
    Hands(car).throttle = 0;
    EXPECT_EQ(physics.VelocityOf(car->gameObject()), Vec3{});
    w.Wait(1);
    EXPECT_NEAR(car->transform().position().x, 30, 0.5f);
    EXPECT_GT(car->transform().forward().x, 0.95f);
}

// The same scene and inputs on a fresh world give the same run, to the last bit.
std::vector<float> TwoCarRun() {
    VehicleTestScene scene;
    CarController* a = scene.Car("A", {0, 0.8f, 0});
    CarController* b = scene.Car("B", {3, 0.8f, 25}, 170);
    scene.Hands(a).throttle = 1;
    scene.Hands(a).steer = 0.2f;
    scene.Hands(b).throttle = 0.8f;
    std::vector<float> trace;
    for (int k = 0; k < 240; ++k) {
        scene.w.Frames(1);
        for (CarController* c : {a, b}) {
            const Vec3 p = c->transform().position();
            trace.insert(trace.end(), {p.x, p.y, p.z, c->transform().rotation().w});
        }
    }
    return trace;
}

TEST(VehicleDeterminism, TheSameInputsGiveTheSameRun) {
    EXPECT_EQ(TwoCarRun(), TwoCarRun());
}

}  // namespace
}  // namespace ry::test

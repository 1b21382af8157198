// The driver seat: one driver per car, asked once per fixed step, and what the car drove with
// at a step is exactly what its driver handed it there.
#include "platform/vehicle/CarDriver.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/vehicle/VehicleTestScene.h"

namespace ry::test {
namespace {

// Hands out a new throttle at each ask and remembers what it handed.
class CountingDriver : public CarDriver {
public:
    CarControls NextControls(const CarController&) override {
        CarControls c;
        c.throttle = 0.1f * static_cast<float>(handed.size() % 10);
        c.steer = 0.5f;
        handed.push_back(c);
        return c;
    }
    std::vector<CarControls> handed;
};

class CarDriverTest : public ::testing::Test, public VehicleTestScene {
protected:
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
};

TEST_F(CarDriverTest, TheCarAsksItsDriverOnceAStepAndDrivesWithWhatItGot) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    CountingDriver driver;
    car->SetDriver(&driver);
    const int before = physics.stepCount();
    // Frames of 1/60 s: some run no fixed step, some one; the asks follow the steps.
    std::vector<CarControls> received;
    for (int k = 0; k < 90; ++k) {
        const int steps = physics.stepCount();
        w.Frames(1);
        if (physics.stepCount() > steps) received.push_back(car->controls());
    }
    ASSERT_EQ(static_cast<int>(driver.handed.size()), physics.stepCount() - before);
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back(), driver.handed.back());
    EXPECT_GT(car->transform().position().z, 0.2f);  // and the car did drive with it
}

TEST_F(CarDriverTest, ACarHasOneDriverAndADriverOneCar) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    CarController* other = Car("Other", {10, 0.8f, 0});
    ManualDriver first, second;
    first.controls.throttle = 1;
    second.controls.throttle = -1;
    car->SetDriver(&first);
    car->SetDriver(&second);
    EXPECT_EQ(car->driver(), &second);
    EXPECT_EQ(first.car(), nullptr);
    w.Wait(1);
    EXPECT_EQ(car->controls().throttle, -1.0f);  // the unseated driver reaches it no more

    // Taking another car leaves the first, which holds what it last had.
    other->SetDriver(&second);
    EXPECT_EQ(car->driver(), nullptr);
    EXPECT_EQ(second.car(), other);
    second.controls.throttle = 0.5f;
    w.Wait(0.5);
    EXPECT_EQ(car->controls().throttle, -1.0f);
    EXPECT_EQ(other->controls().throttle, 0.5f);
}

TEST_F(CarDriverTest, APressGoesWithOneStepAndTheLevelsHold) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    CarControls& hands = Hands(car);
    hands.throttle = 0.3f;
    hands.fire = true;
    int fired = 0, steps = 0;
    for (int k = 0; k < 30; ++k) {
        const int before = physics.stepCount();
        w.Frames(1);
        if (physics.stepCount() == before) continue;
        ++steps;
        fired += car->controls().fire ? 1 : 0;
        EXPECT_EQ(car->controls().throttle, 0.3f);
    }
    EXPECT_GT(steps, 1);
    EXPECT_EQ(fired, 1);
}

TEST_F(CarDriverTest, ADriverOrACarThatGoesLeavesNothingBehind) {
    CarController* car = Car("Car", {0, 0.8f, 0});
    {
        ManualDriver gone;
        gone.controls.throttle = 1;
        car->SetDriver(&gone);
        w.Wait(0.5);
    }
    EXPECT_EQ(car->driver(), nullptr);
    w.Wait(0.5);
    EXPECT_EQ(car->controls().throttle, 1.0f);  // held, as the driver left it

    ManualDriver hands;
    car->SetDriver(&hands);
    w.engine.DestroyImmediate(&car->gameObject());
    EXPECT_EQ(hands.car(), nullptr);
}

TEST_F(CarDriverTest, TheAIIsADriverLikeAnyOther) {
    CarController* player = Car("Player", {0, 0.8f, 30}, 0, "Player");
    Hands(player).brake = true;
    CarController* enemy = Car("Enemy", {0, 0.8f, 0});
    auto* ai = enemy->gameObject().AddComponent<AIDriver>();
    w.Wait(1);
    EXPECT_EQ(enemy->driver(), ai);
    EXPECT_EQ(enemy->controls(), ai->controls());
    EXPECT_GT(enemy->controls().throttle, 0.0f);
    // Parked, it hands out a standstill.
    AIDriver::SetDriversOn(w.engine, false);
    w.Wait(0.5);
    EXPECT_EQ(enemy->controls().throttle, 0.0f);
    EXPECT_TRUE(enemy->controls().brake);
}

}  // namespace
}  // namespace ry::test

// The player's hands as the window feeds them: changes reach the player's car, which they
// drive only when nobody else does, and a press clicks its battle button and rides one step.
#include "app/PlayerInput.h"

#include <gtest/gtest.h>

#include "platform/content/Content.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleTestScene.h"

namespace ry::test {
namespace {

class PlayerInputTest : public ::testing::Test, public VehicleTestScene {
protected:
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }

    CarController* PlayerCarAt(Vec3 at) { return Car("PlayerCar_1", at, 0, "Player"); }
    // Frames until the world has stepped once more.
    void OneStep() {
        const int before = physics.stepCount();
        while (physics.stepCount() == before) w.Frames(1);
    }
    int* Clicks(const char* name) {
        auto* button = w.engine.CreateGameObject(name)->AddComponent<Button>();
        int* count = &clicks_[name[0] == 'R' ? 0 : 1];
        button->onClick.AddListener([count] { ++*count; });
        return count;
    }

    ContentLibrary content;
    PlayerInput input{ReadInputMap(content)};
    int clicks_[2] = {0, 0};
};

TEST_F(PlayerInputTest, AChangeReachesThePlayersCarUnlessAnotherDriverHasIt) {
    CarController* car = PlayerCarAt({0, 0.8f, 0});
    input.Hold(w.engine, {.throttle = 1});
    OneStep();
    EXPECT_EQ(car->driver(), &input.driver());
    EXPECT_EQ(car->controls().throttle, 1.0f);

    // The bot takes the wheel: the hands reach the car no more, changed or not.
    ManualDriver bot;
    bot.controls.throttle = 0.3f;
    car->SetDriver(&bot);
    input.Hold(w.engine, {.throttle = -1, .brake = true});
    w.Wait(0.5);
    EXPECT_EQ(car->driver(), &bot);
    EXPECT_EQ(car->controls().throttle, 0.3f);
}

TEST_F(PlayerInputTest, ANewPlayersCarWaitsForTheNextChange) {
    CarController* first = PlayerCarAt({0, 0.8f, 0});
    input.Hold(w.engine, {.throttle = 1, .steer = 0.5f});
    input.Hold(w.engine, {.throttle = 1, .steer = 0.5f});  // held, not changed: nothing more
    w.Wait(0.5);
    EXPECT_EQ(first->controls().steer, 0.5f);
    w.engine.DestroyImmediate(&first->gameObject());

    CarController* next = PlayerCarAt({20, 0.8f, 0});
    input.Hold(w.engine, {.throttle = 1, .steer = 0.5f});
    w.Wait(0.5);
    EXPECT_EQ(next->driver(), nullptr);
    EXPECT_EQ(next->controls(), CarControls{});
    input.Hold(w.engine, {.throttle = 0.5f});
    OneStep();
    EXPECT_EQ(next->controls(), (CarControls{.throttle = 0.5f}));
}

TEST_F(PlayerInputTest, APressClicksItsButtonAndRidesOneStep) {
    int* rocket = Clicks("RocketBtn");
    int* camera = Clicks("CameraBtn");
    CarController* car = PlayerCarAt({0, 0.8f, 0});
    input.Hold(w.engine, {.throttle = 0.2f});
    OneStep();
    input.Press(w.engine, {.fire = true});
    int fired = 0;
    for (int k = 0; k < 12; ++k) {
        const int before = physics.stepCount();
        w.Frames(1);
        if (physics.stepCount() > before && car->controls().fire) ++fired;
    }
    EXPECT_EQ(*rocket, 1);
    EXPECT_EQ(*camera, 0);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(car->controls().throttle, 0.2f);
    input.Press(w.engine, {.camera = true});
    w.Frames(1);
    EXPECT_EQ(*rocket, 1);
    EXPECT_EQ(*camera, 1);
}

}  // namespace
}  // namespace ry::test

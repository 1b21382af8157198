// The rocket on real physics: swept, so a fast one cannot pass through a car; it stops at a
// wall; its blast reaches the colliders in the radius and pushes the bodies there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/vehicle/VehicleTestScene.h"
#include "platform/weapon/Rocket.h"

namespace ry::test {
namespace {

std::vector<GameObject*> blastedCars;

void RecordCar(Collider& c) {
    blastedCars.push_back(&c.gameObject().root());
}

class RocketPhysicsTest : public ::testing::Test, public VehicleTestScene {
protected:
    void SetUp() override {
        Rocket::SetExplosionRule(&RecordCar);
        blastedCars.clear();
    }
    void TearDown() override { EXPECT_EQ(w.engine.errorCount(), 0); }
    Rocket* Launch(GameObject* owner, Vec3 at, float speed) {
        GameObject* o = w.engine.CreateGameObject("Rocket");
        o->transform().SetPosition(at);
        Rocket* r = o->AddComponent<Rocket>();
        r->owner = owner;
        r->speed = speed;
        r->hitRadius = 0.2f;
        r->damageRadius = 3;
        return r;
    }
    bool Blasted(const CarController* car) const {
        return std::find(blastedCars.begin(), blastedCars.end(), &car->gameObject()) !=
               blastedCars.end();
    }
};

TEST_F(RocketPhysicsTest, AFastRocketHitsTheCarInsteadOfPassingThrough) {
    CarController* shooter = Car("Shooter", {0, 0.8f, 0});
    CarController* target = Car("Target", {0, 0.8f, 20});
    CarController* behind = Car("Behind", {0, 0.8f, 40});
    w.Wait(0.5);
    // 10 m a step: more than a car is long.
    Ref<Rocket> r(Launch(&shooter->gameObject(), {0, 1, 2.5f}, 500));
    w.Wait(0.5);
    EXPECT_FALSE(r);
    EXPECT_TRUE(Blasted(target));
    EXPECT_FALSE(Blasted(behind));
    EXPECT_FALSE(Blasted(shooter));
    EXPECT_GT(physics.VelocityOf(target->gameObject()).z, 0.5f);  // the blast pushed it
}

TEST_F(RocketPhysicsTest, AWallStopsARocket) {
    Wall("Wall", {0, 1.5f, 10}, {10, 3, 0.5f});
    CarController* hidden = Car("Hidden", {0, 0.8f, 16});
    w.Wait(0.5);
    Ref<Rocket> r(Launch(nullptr, {0, 1, 0}, 45));
    w.Wait(1);
    EXPECT_FALSE(r);  // gone well before the end of its range
    // The blast by the wall's near face: the car behind it is out of a 3 m radius.
    EXPECT_FALSE(Blasted(hidden));
}

}  // namespace
}  // namespace ry::test
